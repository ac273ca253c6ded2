#pragma once
// Runs the WLED stand-in (tests/peers/fake_wled) on a free 127.0.0.1 port for one test;
// KORVELT_WLED_PROBE_HOST names it while it runs.

#include <memory>
#include <string>
#include <vector>

#include "support/peer_process.h"
#include "support/scoped_env.h"

namespace korvelt::testing {

struct WledRequest {
    std::string method, path, user_agent, accept, content_type, body;
};

class FakeWled {
public:
    // Fails the test when it does not come up.
    FakeWled();

    // "127.0.0.1:<port>", as the probe takes its host.
    const std::string& host() const { return host_; }

    // Queued for the path; the last one queued repeats.
    void answer(const std::string& path, const std::string& body, int status = 200);
    std::vector<WledRequest> requests();
    // How many requests asked for the path.
    int count(const std::string& path);

private:
    std::unique_ptr<PeerProcess> peer_;
    std::string host_;
    std::unique_ptr<ScopedEnv> host_setting_;
};

}  // namespace korvelt::testing
