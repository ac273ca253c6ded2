/*
 * Starts the HTTPS peer, tells it where its authority's certificate belongs, and publishes its
 * address and that certificate through scoped settings. Each scripting method then turns into one
 * command line of words parted by spaces, with bodies written as hex so that blanks, line breaks
 * and binary bytes can't split it. Paths and redirect locations go in as they are and so must hold
 * no blanks.
 */
#include "support/fake_firmware_service.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "peers/hex_text.h"
#include "util/json_text.h"

namespace korvelt::testing {

FakeFirmwareService::FakeFirmwareService(const std::filesystem::path& folder, const std::string& host)
    : ca_file_(folder / "firmware-service-ca.pem") {
    peer_ = std::make_unique<PeerProcess>(
        std::vector<std::string>{KORVELT_FAKE_FIRMWARE_SERVICE_BINARY, "--host", host, "--ca", ca_file_.string()});
    // The port is known only from this line, so the origin and the settings have to be built after
    // it.
    const std::string first = peer_->read_line();
    int port = 0;
    if (std::sscanf(first.c_str(), "listening https=%d", &port) != 1)
        ADD_FAILURE() << "the fake firmware service did not start on " << host << ": " << first;
    const std::string authority = host + ":" + std::to_string(port);
    origin_ = "https://" + authority;
    // The settings are declared after the peer and so are destroyed before it: the variables are
    // given up while the service still runs.
    host_setting_ = std::make_unique<ScopedEnv>("KORVELT_FIRMWARE_DB_HOST", authority);
    ca_setting_ = std::make_unique<ScopedEnv>("KORVELT_CA_BUNDLE", ca_file_.string());
}

void FakeFirmwareService::serve(const std::string& path, const std::string& body, int status) {
    peer_->command("serve " + path + " " + std::to_string(status) + " " + hex_text(body));
}

// The document goes out as text under the fixed catalogue path with serve's default status of 200.
void FakeFirmwareService::catalogue(const Json& document) { serve(CATALOGUE_PATH, dump_document(document)); }

void FakeFirmwareService::cut(const std::string& path, const std::string& body) {
    peer_->command("cut " + path + " " + hex_text(body) + " 0");
}

void FakeFirmwareService::stall(const std::string& path, const std::string& body, int ms) {
    peer_->command("stall " + path + " " + hex_text(body) + " " + std::to_string(ms));
}

void FakeFirmwareService::trickle(const std::string& path, const std::string& body, size_t piece, int ms) {
    // The piece size comes before the pause: a piece of 1000 and 50 ms end the command in "1000
    // 50".
    peer_->command("trickle " + path + " " + hex_text(body) + " " + std::to_string(piece) + " " + std::to_string(ms));
}

void FakeFirmwareService::redirect(const std::string& path, const std::string& location) {
    peer_->command("redirect " + path + " " + location);
}

std::vector<std::pair<std::string, std::string>> FakeFirmwareService::requests() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const std::string& line : peer_->command("dump")) {
        std::istringstream in(line);
        std::string word, path, agent;
        // Path and agent arrive as hex, which keeps an agent with blanks in one word; lines that
        // are not requests are dropped.
        if (in >> word >> path >> agent && word == "request") out.emplace_back(decode_hex(path), decode_hex(agent));
    }
    return out;
}

}  // namespace korvelt::testing
