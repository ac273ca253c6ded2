/*
 * Runs the weather peer and keeps KORVELT_WEATHER_URL pointed at it for the object's lifetime,
 * putting the earlier value back at the end.
 */
#include "support/fake_weather.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <sstream>

namespace korvelt::testing {

FakeWeather::FakeWeather(std::string host) {
    // Copied before setenv below, which may make the pointer from getenv invalid.
    if (const char* before = getenv("KORVELT_WEATHER_URL")) url_before_ = before;
    peer_ = std::make_unique<PeerProcess>(std::vector<std::string>{KORVELT_FAKE_WEATHER_BINARY, "--host", host});
    const std::string first = peer_->read_line();
    int port = 0;
    if (std::sscanf(first.c_str(), "listening http=%d", &port) != 1)
        ADD_FAILURE() << "the fake weather service did not start on " << host << ": " << first;
    url_ = "http://" + host + ":" + std::to_string(port) + "/v1/forecast";
    setenv("KORVELT_WEATHER_URL", url_.c_str(), 1);
}

FakeWeather::~FakeWeather() {
    // A variable that was unset is removed again rather than left empty, which a program could
    // read differently.
    if (url_before_)
        setenv("KORVELT_WEATHER_URL", url_before_->c_str(), 1);
    else
        unsetenv("KORVELT_WEATHER_URL");
}

std::vector<std::string> FakeWeather::requests() {
    std::vector<std::string> targets;
    for (const std::string& line : command("dump")) {
        std::istringstream in(line);
        std::string word, target;
        // Targets are decoded from hex; the dump's other lines don't start with "request" and are
        // left out.
        if (in >> word >> target && word == "request") targets.push_back(decode_hex(target));
    }
    return targets;
}

}  // namespace korvelt::testing
