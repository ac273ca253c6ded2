#pragma once
// Runs the fake weather service (tests/peers/fake_weather) on a loopback address for one
// fixture, named in KORVELT_WEATHER_URL while it runs.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/peer_process.h"

namespace korvelt::testing {

class FakeWeather {
public:
    // Starts it on a free port of `host` and points the setting at it; fails the test when
    // it does not come up. The setting is put back when it goes.
    explicit FakeWeather(std::string host = "127.0.0.2");
    ~FakeWeather();
    FakeWeather(const FakeWeather&) = delete;
    FakeWeather& operator=(const FakeWeather&) = delete;

    const std::string& url() const { return url_; }
    // One command line (see the peer); the lines it printed, the last one being its answer.
    std::vector<std::string> command(const std::string& line) { return peer_->command(line); }
    // The target (path and query) of each request, in order of arrival.
    std::vector<std::string> requests();

private:
    std::unique_ptr<PeerProcess> peer_;
    std::string url_;
    std::optional<std::string> url_before_;
};

}  // namespace korvelt::testing
