/*
 * Starts the scripted HTTP peer on a port it picks itself and queues replies as "answer" commands:
 * path, status, body in hex and delay, with piece size and gap added for a slow body. Reading back
 * asks for a dump and decodes every request line, so each call of requests() or count() sees the
 * peer's records afresh.
 */
#include "support/fake_http_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "peers/hex_text.h"

namespace korvelt::testing {

FakeHttpService::FakeHttpService() {
    peer_ = std::make_unique<PeerProcess>(
        std::vector<std::string>{KORVELT_FAKE_HTTP_SERVICE_BINARY, "--host", "127.0.0.1"});
    const std::string first = peer_->read_line();
    // Without a match the test is marked failed, yet construction goes on and the port stays 0.
    if (std::sscanf(first.c_str(), "listening http=%d", &port_) != 1)
        ADD_FAILURE() << "the scripted HTTP service did not start: " << first;
}

void FakeHttpService::answer(const std::string& path, const std::string& body, int status, int hold_ms) {
    peer_->command("answer " + path + " " + std::to_string(status) + " " + hex_text(body) + " " +
                   std::to_string(hold_ms));
}

void FakeHttpService::trickle(const std::string& path, const std::string& body, size_t piece, int gap_ms, int status) {
    // The fixed 0 stands where answer() puts its hold time, so the reply starts without delay;
    // pieces of 10 bytes 50 ms apart end the command in "0 10 50".
    peer_->command("answer " + path + " " + std::to_string(status) + " " + hex_text(body) + " 0 " +
                   std::to_string(piece) + " " + std::to_string(gap_ms));
}

std::vector<HttpServiceRequest> FakeHttpService::requests() {
    std::vector<HttpServiceRequest> out;
    for (const std::string& line : peer_->command("dump")) {
        std::istringstream in(line);
        std::string word;
        if (!(in >> word) || word != "request") continue;
        HttpServiceRequest request;
        // The order of these fields is the order of the words on the peer's line; a change on one
        // side needs the same on the other.
        for (std::string* field : {&request.method, &request.target, &request.user_agent, &request.accept,
                                   &request.content_type, &request.api_key, &request.body}) {
            in >> *field;
            *field = bytes_of_hex(*field);
        }
        out.push_back(request);
    }
    return out;
}

int FakeHttpService::count(const std::string& path) {
    const std::vector<HttpServiceRequest> all = requests();
    // The query is left out of the comparison, so "/a?x=1" counts for "/a".
    return static_cast<int>(
        std::count_if(all.begin(), all.end(), [&](const HttpServiceRequest& r) { return r.path() == path; }));
}

}  // namespace korvelt::testing
