// The weather service's request and the reading of curl's answer.

#include <gtest/gtest.h>
#include <stdlib.h>

#include "net/weather_service.h"

using namespace korvelt;
using namespace korvelt::net;

namespace {

TEST(WeatherRequest, ShortestCoordinatesAndAnArgumentVectorThatTakesNoOptionFromTheUrl) {
    EXPECT_EQ(weather_request_url("https://weather.test/v1/forecast", -3.119, -60.0217),
              "https://weather.test/v1/forecast?latitude=-3.119&longitude=-60.0217&current=cloud_cover,weather_code");
    // Coordinates take the fewest digits that read back to the same double: 35.0 keeps its ".0",
    // while 0.1 + 0.2 needs all seventeen.
    EXPECT_EQ(weather_request_url("u", 35.0, 0.1 + 0.2), "u?latitude=35.0&longitude=0.30000000000000004&current=cloud_cover,weather_code");
    unsetenv("KORVELT_CURL");
    // The "--" ends curl's options, so a URL starting with a dash stays an operand. -q works only
    // as the first argument, where it keeps curl from reading its default config file; -f turns an
    // HTTP error status into a non-zero exit.
    EXPECT_EQ(weather_curl_command("-K/etc/passwd"),
              (std::vector<std::string>{"curl", "-q", "-s", "-L", "-f", "--", "-K/etc/passwd"}));
}

TEST(WeatherAnswer, OnlyACleanExitWithAJsonObjectIsAnAnswer) {
    auto curl = [](std::string out, int exit_code = 0) {
        ProcessResult r;
        r.started = true;
        r.exit_code = exit_code;
        r.out = std::move(out);
        return r;
    };
    struct Case {
        std::string out;
        int exit_code;
        // Cloud cover first, then weather code; nullopt means the reply must be refused.
        std::optional<std::pair<int, int>> answer;
    };
    // Fractions are cut toward zero before the cloud cover range is checked, so -0.5 passes as 0
    // and 100.9 as 100, while -1 and 300 are refused. An absent field reads as 0, but one present
    // with null, a string or a boolean refuses the whole reply.
    const Case cases[] = {
        {R"({"latitude":-3.1,"current":{"time":"x","cloud_cover":26,"weather_code":3}})", 0, std::pair{26, 3}},
        {"  \n{}\n", 0, std::pair{0, 0}},  // loaded, with nothing in it
        {R"({"current":{"cloud_cover":55.9,"weather_code":95.2}})", 0, std::pair{55, 95}},
        {R"({"current":{"cloud_cover":-0.5}})", 0, std::pair{0, 0}},
        {R"({"current":{"cloud_cover":100.9}})", 0, std::pair{100, 0}},
        {R"({"current":{"cloud_cover":300}})", 0, std::nullopt},
        {R"({"current":{"cloud_cover":-1}})", 0, std::nullopt},
        {R"({"current":{"cloud_cover":26,"weather_code":3}})", 22, std::nullopt},  // curl -f: an error status
        {"<!DOCTYPE html><html></html>", 0, std::nullopt},
        {"", 0, std::nullopt},
        {"{ not json", 0, std::nullopt},
        {R"({"current":{"cloud_cover":null}})", 0, std::nullopt},
        {R"({"current":{"cloud_cover":1e400}})", 0, std::nullopt},
        {R"({"current":{"cloud_cover":1e12}})", 0, std::nullopt},
        {R"({"current":{"cloud_cover":"26"}})", 0, std::nullopt},
        {R"({"current":{"weather_code":true}})", 0, std::nullopt},
        {R"({"current":[26, 3]})", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<CurrentWeather> read = read_weather_answer(curl(c.out, c.exit_code));
        // A mismatch ends the test here, so c.answer is known to hold a value wherever it is
        // dereferenced below.
        ASSERT_EQ(read.has_value(), c.answer.has_value()) << c.out;
        if (read) {
            EXPECT_EQ(read->cloud_cover, c.answer->first) << c.out;
            EXPECT_EQ(read->weather_code, c.answer->second) << c.out;
        }
    }
    // The body is valid and the exit code 0, which leaves the timeout flag alone to cause the
    // refusal.
    ProcessResult timed_out = curl(R"({"current":{"cloud_cover":1}})");
    timed_out.timed_out = true;
    EXPECT_FALSE(read_weather_answer(timed_out));
    EXPECT_FALSE(read_weather_answer(ProcessResult{}));  // never started
}

}  // namespace
