#pragma once
// Runs the fake controller (tests/peers/fake_controller) on a loopback address for a test
// program, drives it through its command input and reads back what it was sent.

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "support/peer_process.h"

namespace korvelt {
class VantorApp;
}

namespace korvelt::testing {

class FakeController {
public:
    // What the fake received: an HTTP request (kind "http") or a datagram (kind "udp",
    // path "udp"), with the exact bytes of the headers and the body.
    struct Record {
        std::string kind, method, path, headers, body;
    };

    // Starts it on `host`; port 0 picks a free one. Fails the test when it does not come up.
    explicit FakeController(std::string host = "127.0.0.2", int http_port = 0);
    FakeController(const FakeController&) = delete;
    FakeController& operator=(const FakeController&) = delete;

    const std::string& host() const { return host_; }
    int http_port() const { return http_port_; }
    int udp_port() const { return udp_port_; }

    // Points the studio's settings at it: the default address and both ports.
    void point_settings_here() const;
    // The settings, and the studio's IP field holding its address.
    void attach(VantorApp& app) const;

    // One command line (see the peer); the lines it printed, the last one being its answer.
    std::vector<std::string> command(const std::string& line);
    // Records, scripts and the board's state cleared.
    void reset() { command("reset"); }

    std::vector<Record> records();
    // The requests to one path (or "udp"), in order of arrival.
    std::vector<Record> requests(const std::string& path);
    std::vector<std::string> datagrams();
    // Waits until that many records of the path have come, or the time is up.
    bool wait_for(const std::string& path, size_t count, std::chrono::milliseconds limit);
    bool wait_for_datagrams(size_t count, std::chrono::milliseconds limit) { return wait_for("udp", count, limit); }

private:
    std::string host_;
    std::unique_ptr<PeerProcess> peer_;
    int http_port_ = 0, udp_port_ = 0;
    std::mutex mutex_;
};

// The one fake of a test program on 127.0.0.2, started on first use (in a test, before any
// worker of the program runs) with the settings pointed at it; reset here on every call.
FakeController& shared_fake_controller();

}  // namespace korvelt::testing
