// The weather request through the real curl against the fake weather service.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>

#include "net/weather_service.h"
#include "support/fake_weather.h"

using namespace korvelt;
using namespace korvelt::net;
using namespace korvelt::testing;
using namespace std::chrono_literals;

namespace {

// gtest builds a new fixture for each test, so request counts and scripted replies start afresh;
// the environment is shared by the whole process, so SetUp clears the curl override that another
// test may have left.
class WeatherService : public ::testing::Test {
protected:
    void SetUp() override { unsetenv("KORVELT_CURL"); }
    FakeWeather service;
};

TEST_F(WeatherService, ARealShapedReplyGivesTheCurrentWeather) {
    const std::optional<CurrentWeather> weather = fetch_current_weather(-3.119, -60.0217);
    ASSERT_TRUE(weather);
    EXPECT_EQ(weather->cloud_cover, 26);
    EXPECT_EQ(weather->weather_code, 3);
    EXPECT_EQ(service.requests(),
              (std::vector<std::string>{"/v1/forecast?latitude=-3.119&longitude=-60.0217&current=cloud_cover,weather_code"}));

    service.command("current 0 96");
    EXPECT_EQ(fetch_current_weather(1, 2)->weather_code, 96);
    service.command("reply 200 {}");
    // An empty object still counts as loaded, so the result has a value even though the reply has
    // no current block.
    ASSERT_TRUE(fetch_current_weather(1, 2));
}

TEST_F(WeatherService, ErrorPagesAndRepliesGiveNoAnswer) {
    service.command("html");
    EXPECT_FALSE(fetch_current_weather(1, 2));
    // A JSON body on an error status is no weather either.
    service.command(R"(reply 500 {"error":true,"reason":"Internal error","current":{"cloud_cover":0}})");
    // The body holds a readable cloud_cover of 0, so only the 500 status can be what turns it
    // down.
    EXPECT_FALSE(fetch_current_weather(1, 2));
    service.command(R"(reply 404 {"error":true})");
    EXPECT_FALSE(fetch_current_weather(1, 2));
    // Three fetches left three records: each reached the service once and was not retried.
    EXPECT_EQ(service.requests().size(), 3u);
}

TEST_F(WeatherService, NoCurlAndNoEndpointRunNothing) {
    setenv("KORVELT_CURL", "/nonexistent/curl", 1);
    EXPECT_FALSE(fetch_current_weather(1, 2));
    // With the curl override gone, the missing endpoint is the only reason left for the second
    // refusal.
    unsetenv("KORVELT_CURL");
    unsetenv("KORVELT_WEATHER_URL");
    EXPECT_FALSE(fetch_current_weather(1, 2));
    EXPECT_TRUE(service.requests().empty());
}

TEST_F(WeatherService, AReplyHeldPastFourSecondsIsGivenUp) {
    service.command("hold 6000");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(fetch_current_weather(1, 2));
    const auto took = std::chrono::steady_clock::now() - start;
    // The lower bound shows the fetch really waited; the upper one, below the 6000 ms hold, shows
    // it did not wait for the reply.
    EXPECT_GE(took, 3900ms);
    EXPECT_LT(took, 5500ms);
}

}  // namespace
