/*
 * Drives the fake board over its command channel: the constructor waits for the start line, and
 * each later call sends one command and picks the answer out of the printed lines by its prefix.
 */
#include "support/fake_board.h"

#include <gtest/gtest.h>

#include <thread>

namespace korvelt::testing {

FakeBoard::FakeBoard(std::filesystem::path link)
    : link_(std::move(link)), peer_({KORVELT_FAKE_BOARD_BINARY, "--link", link_.string()}) {
    const std::string first = peer_.read_line();
    // A mismatch is recorded but does not throw, so the object exists even when the start failed.
    EXPECT_EQ(first, "fake-board link " + link_.string()) << "the fake board did not start";
}

std::string FakeBoard::received() {
    const auto lines = peer_.command("dump");
    const std::string prefix = "received ";
    for (const std::string& line : lines) {
        if (line.rfind(prefix, 0) != 0) continue;
        return decode_hex(line.substr(prefix.size()));
    }
    // Also the result when the dump holds no such line, so a caller can't tell that from an empty
    // record.
    return "";
}

std::string FakeBoard::state() {
    const std::string prefix = "state ";
    for (const std::string& line : peer_.command("state"))
        if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
    return "";
}

std::string FakeBoard::state_once(const std::string& expected, std::chrono::milliseconds limit) {
    // The state is asked for at least once, even with a limit of 0, then about every 20 ms until
    // it matches or time is up.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string now = state();
    while (now != expected && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        now = state();
    }
    return now;
}

}  // namespace korvelt::testing
