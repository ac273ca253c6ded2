#pragma once
// Runs the scripted HTTP service (tests/peers/fake_http_service) on a free 127.0.0.1 port
// for one test: answers queued per path, every request recorded.

#include <memory>
#include <string>
#include <vector>

#include "support/peer_process.h"

namespace korvelt::testing {

struct HttpServiceRequest {
    std::string method, target, user_agent, accept, content_type, api_key, body;
    // The target without its query.
    std::string path() const { return target.substr(0, target.find('?')); }
};

class FakeHttpService {
public:
    // Fails the test when it does not come up.
    FakeHttpService();

    int port() const { return port_; }
    // "http://127.0.0.1:<port>"
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // Queued for the path; the last one queued repeats. `hold_ms`: sent that much later.
    void answer(const std::string& path, const std::string& body, int status = 200, int hold_ms = 0);
    // The same body sent `piece` bytes at a time, `gap_ms` apart.
    void trickle(const std::string& path, const std::string& body, size_t piece, int gap_ms, int status = 200);
    std::vector<HttpServiceRequest> requests();
    // How many requests asked for the path.
    int count(const std::string& path);
    // Answers and recorded requests cleared.
    void reset() { peer_->command("reset"); }

private:
    std::unique_ptr<PeerProcess> peer_;
    int port_ = 0;
};

}  // namespace korvelt::testing
