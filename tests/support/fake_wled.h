#pragma once
// A board's WLED API for one test: the scripted HTTP service, named by
// KORVELT_WLED_PROBE_HOST while it runs.

#include <string>

#include "support/fake_http_service.h"
#include "support/scoped_env.h"

namespace korvelt::testing {

class FakeWled : public FakeHttpService {
public:
    FakeWled() : host_("127.0.0.1:" + std::to_string(port())), host_setting_("KORVELT_WLED_PROBE_HOST", host_) {}

    // "127.0.0.1:<port>", as the probe takes its host.
    const std::string& host() const { return host_; }

private:
    std::string host_;
    ScopedEnv host_setting_;
};

}  // namespace korvelt::testing
