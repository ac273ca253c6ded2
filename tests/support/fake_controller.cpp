/*
 * Starts the controller peer, learns its ports from the first line it prints and hands them to the
 * studio through environment variables. Everything else goes through command(), whose lock keeps
 * one exchange with the peer whole. The reading methods build on one another: records() parses a
 * dump, requests() filters it by path and datagrams() keeps the bodies of the "udp" records.
 */
#include "support/fake_controller.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <memory>
#include <sstream>

#include "app/vantor_app.h"
#include "sidebars/mode_sidebar.h"
#include "support/private_network.h"

namespace korvelt::testing {

FakeController::FakeController(std::string host, int http_port) : host_(std::move(host)) {
    std::vector<std::string> argv{KORVELT_FAKE_CONTROLLER_BINARY, "--host", host_, "--http-port",
                                  std::to_string(http_port), "--udp-port", "0"};
    if (inside_private_network_now()) argv.insert(argv.end(), {"--private-network", "yes"});
    peer_ = std::make_unique<PeerProcess>(argv);
    const std::string first = peer_->read_line();
    // Both ports must parse; "listening http=8080 udp=9000" gives 8080 and 9000. A failure is
    // recorded without a throw, and a port that was not read stays 0.
    if (std::sscanf(first.c_str(), "listening http=%d udp=%d", &http_port_, &udp_port_) != 2)
        ADD_FAILURE() << "the fake controller did not start on " << host_ << ": " << first;
}

// This changes the environment of the whole process, so no other thread may be reading it
// meanwhile.
void FakeController::point_settings_here() const {
    setenv("KORVELT_CONTROLLER_DEFAULT_IP", host_.c_str(), 1);
    setenv("KORVELT_CONTROLLER_HTTP_PORT", std::to_string(http_port_).c_str(), 1);
    setenv("KORVELT_CONTROLLER_UDP_PORT", std::to_string(udp_port_).c_str(), 1);
}

// The settings come first, then the old text of the field is erased, since insert alone would
// leave it behind the new address.
void FakeController::attach(VantorApp& app) const {
    point_settings_here();
    app.sidebar->ip_entry.erase(0, "end");
    app.sidebar->ip_entry.insert(0, host_);
}

std::vector<std::string> FakeController::command(const std::string& line) {
    // Held until the peer has answered, so a long wait on one thread also holds up the commands of
    // the others.
    std::lock_guard lock(mutex_);
    return peer_->command(line);
}

std::vector<FakeController::Record> FakeController::records() {
    std::vector<Record> found;
    for (const std::string& line : command("dump")) {
        std::istringstream in(line);
        std::string word, headers, body;
        Record r;
        // A record needs all six words; other lines of the dump, such as its closing answer, are
        // skipped.
        if (!(in >> word >> r.kind >> r.method >> r.path >> headers >> body) || word != "record") continue;
        r.headers = decode_hex(headers);
        r.body = decode_hex(body);
        found.push_back(std::move(r));
    }
    return found;
}

std::vector<FakeController::Record> FakeController::requests(const std::string& path) {
    std::vector<Record> found;
    for (Record& r : records())
        if (r.path == path) found.push_back(std::move(r));
    return found;
}

std::vector<std::string> FakeController::datagrams() {
    std::vector<std::string> payloads;
    for (const Record& r : requests("udp")) payloads.push_back(r.body);
    return payloads;
}

bool FakeController::wait_for(const std::string& path, size_t count, std::chrono::milliseconds limit) {
    // Waiting for 3 datagrams within 500 ms sends "wait udp 3 500"; the peer does the waiting, and
    // only a last line of "ok wait" counts as success.
    const auto answer = command("wait " + path + " " + std::to_string(count) + " " + std::to_string(limit.count()));
    return !answer.empty() && answer.back() == "ok wait";
}

FakeController& shared_fake_controller() {
    static std::unique_ptr<FakeController> fake;
    if (!fake) fake = std::make_unique<FakeController>("127.0.0.2");
    // Repeated on every call because a test may have pointed the settings at another controller
    // since.
    fake->point_settings_here();
    fake->reset();
    return *fake;
}

}  // namespace korvelt::testing
