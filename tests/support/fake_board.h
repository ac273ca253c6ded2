#pragma once
// Runs the fake USB board (tests/peers/fake_board): a pseudo-terminal behind a link named
// like a serial port, playing the board's interactive prompt, or MicroPython's raw REPL.

#include <chrono>
#include <filesystem>
#include <string>

#include "support/peer_process.h"

namespace korvelt::testing {

class FakeBoard {
public:
    // Makes the link at `link` (its folder must exist); fails the test when it does not.
    explicit FakeBoard(std::filesystem::path link);

    const std::filesystem::path& link() const { return link_; }
    // What follows each echoed line; "\r", "\n" and "\\" are escapes.
    void answer(const std::string& escaped_text) { peer_.command("answer " + escaped_text); }
    void echo(bool on) { peer_.command(on ? "echo on" : "echo off"); }
    // MicroPython from now on: the files it is sent land in `folder`.
    void play_micropython(const std::filesystem::path& folder) { peer_.command("repl " + folder.string()); }
    // One of its faults: "silent on", "answers 2", "vanish 1", "refuse boot.py",
    // "banner split", "slow on", "late 3500".
    void fault(const std::string& setting) { peer_.command("repl " + setting); }
    // Every byte the studio wrote to the port so far.
    std::string received();
    // The MicroPython board's prompt ("raw" or "friendly") and its soft reboots so far, as
    // "friendly 1".
    std::string state();
    // The state once it is `expected` (the board reads what was written a moment later), or
    // the last one seen when `limit` has passed.
    std::string state_once(const std::string& expected, std::chrono::milliseconds limit = std::chrono::seconds(2));

private:
    std::filesystem::path link_;
    PeerProcess peer_;
};

}  // namespace korvelt::testing
