#include "support/fake_controller.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <cstdio>

#include "app/vantor_app.h"
#include "sidebars/mode_sidebar.h"
#include "util/process.h"

namespace korvelt::testing {

FakeController::FakeController(std::string host) : host_(std::move(host)) {
    runner_ = std::thread([this] {
        ProcessOptions options;
        options.timeout = std::chrono::minutes(5);  // a backstop: the destructor stops it
        options.on_line = [this](std::string_view line) { on_line(line); };
        run_process({KORVELT_FAKE_CONTROLLER_BINARY, "--host", host_, "--udp-port", "0"}, options);
        std::lock_guard lock(mutex_);
        pid_ = -1;
        changed_.notify_all();
    });
    std::unique_lock lock(mutex_);
    const bool up = changed_.wait_for(lock, std::chrono::seconds(5), [this] { return pid_ != 0; });
    EXPECT_TRUE(up && pid_ > 0) << "the fake controller did not start on " << host_;
}

FakeController::~FakeController() {
    {
        std::lock_guard lock(mutex_);
        if (pid_ > 0) kill(pid_, SIGTERM);
    }
    runner_.join();
}

void FakeController::on_line(std::string_view line) {
    std::lock_guard lock(mutex_);
    int pid = 0, port = 0;
    if (std::sscanf(std::string(line).c_str(), "fake-controller pid %d udp-port %d", &pid, &port) == 2) {
        pid_ = pid;
        udp_port_ = port;
    } else if (line.rfind("udp ", 0) == 0) {
        datagrams_.emplace_back(line.substr(4));
    }
    changed_.notify_all();
}

void FakeController::attach(VantorApp& app) const {
    setenv("KORVELT_CONTROLLER_UDP_PORT", std::to_string(udp_port_).c_str(), 1);
    app.sidebar->ip_entry.erase(0, "end");
    app.sidebar->ip_entry.insert(0, host_);
}

std::vector<std::string> FakeController::datagrams() const {
    std::lock_guard lock(mutex_);
    return datagrams_;
}

void FakeController::clear() {
    std::lock_guard lock(mutex_);
    datagrams_.clear();
}

bool FakeController::wait_for_datagrams(size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return datagrams_.size() >= count; });
}

}  // namespace korvelt::testing
