#pragma once
// The public weather service: the current cloud cover and weather code at a place, fetched
// by the curl program (KORVELT_CURL) from the forecast endpoint (KORVELT_WEATHER_URL).

#include <optional>
#include <string>
#include <string_view>

#include "util/process.h"

namespace korvelt::net {

struct CurrentWeather {
    int cloud_cover = 0;   // percent of the sky
    int weather_code = 0;  // WMO weather interpretation code
};

// The endpoint followed by the query for a place, its coordinates in their shortest
// round-trip form: "<endpoint>?latitude=-3.119&longitude=-60.0217&current=cloud_cover,weather_code".
std::string weather_request_url(std::string_view endpoint, double latitude, double longitude);

// The curl command for a URL: -q so no ~/.curlrc alters it, silent, following redirects,
// failing on an error status, and "--" so no URL is read as an option.
std::vector<std::string> weather_curl_command(const std::string& url);

// The answer in curl's result: exit status 0 and a trimmed output that begins with "{" and
// reads as a JSON object. Its "current" object (empty when missing) gives both fields, 0
// when missing, fractions cut toward zero. None for anything else, a field with no whole
// number within range (null, a text that is no number, 1e400) and a cloud cover outside
// 0..100 included.
std::optional<CurrentWeather> read_weather_answer(const ProcessResult& curl);

// One request with a 4 s limit; none without an endpoint setting, when curl cannot be run
// or gives no usable answer. Any thread.
std::optional<CurrentWeather> fetch_current_weather(double latitude, double longitude);

}  // namespace korvelt::net
