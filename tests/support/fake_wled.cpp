/*
 * Starts the WLED peer, publishes its address for the probe, and scripts and reads it through
 * single command lines with hex bodies. Counting goes through a fresh dump each time.
 */
#include "support/fake_wled.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "peers/hex_text.h"

namespace korvelt::testing {

FakeWled::FakeWled() {
    peer_ = std::make_unique<PeerProcess>(std::vector<std::string>{KORVELT_FAKE_WLED_BINARY, "--host", "127.0.0.1"});
    const std::string first = peer_->read_line();
    int port = 0;
    if (std::sscanf(first.c_str(), "listening http=%d", &port) != 1)
        ADD_FAILURE() << "the WLED stand-in did not start: " << first;
    // Host and port without a scheme, as the probe's setting takes them; the port must have been
    // read first.
    host_ = "127.0.0.1:" + std::to_string(port);
    host_setting_ = std::make_unique<ScopedEnv>("KORVELT_WLED_PROBE_HOST", host_);
}

void FakeWled::answer(const std::string& path, const std::string& body, int status) {
    peer_->command("answer " + path + " " + std::to_string(status) + " " + hex_text(body));
}

std::vector<WledRequest> FakeWled::requests() {
    std::vector<WledRequest> out;
    for (const std::string& line : peer_->command("dump")) {
        std::istringstream in(line);
        std::string word;
        std::string fields[6];
        if (!(in >> word) || word != "request") continue;
        for (std::string& field : fields) in >> field;
        // The six words fill the request by position, so their order on the peer's line must match
        // the order of the members.
        out.push_back({bytes_of_hex(fields[0]), bytes_of_hex(fields[1]), bytes_of_hex(fields[2]),
                       bytes_of_hex(fields[3]), bytes_of_hex(fields[4]), bytes_of_hex(fields[5])});
    }
    return out;
}

int FakeWled::count(const std::string& path) {
    const std::vector<WledRequest> all = requests();
    // The path must match exactly: a longer path that merely begins with it is not counted.
    return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const WledRequest& r) { return r.path == path; }));
}

}  // namespace korvelt::testing
