#pragma once
// Runs the fake controller (tests/peers/fake_controller) on a loopback address for the
// length of a test and collects what it received.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace korvelt {
class VantorApp;
}

namespace korvelt::testing {

class FakeController {
public:
    // Starts it on `host` with a free UDP port; fails the test when it does not come up.
    explicit FakeController(std::string host = "127.0.0.2");
    ~FakeController();
    FakeController(const FakeController&) = delete;
    FakeController& operator=(const FakeController&) = delete;

    const std::string& host() const { return host_; }
    int udp_port() const { return udp_port_; }

    // Points the studio at it: the IP field holds its address, the UDP port setting its port.
    void attach(VantorApp& app) const;

    // The payloads received so far, in order of arrival.
    std::vector<std::string> datagrams() const;
    void clear();
    // Waits until at least `count` datagrams have arrived, or the time is up.
    bool wait_for_datagrams(size_t count, std::chrono::milliseconds limit) const;

private:
    void on_line(std::string_view line);

    std::string host_;
    int udp_port_ = 0;
    int pid_ = 0;
    std::thread runner_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> datagrams_;
};

}  // namespace korvelt::testing
