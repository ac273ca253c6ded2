/*
 * Gets the current weather by running curl as a child process and reading its standard output as
 * JSON. A fetch builds the URL, wraps it in a command, runs that under a time limit and hands the
 * result to the reader. Building and reading are separate from the run, so they can be used
 * without a network. Failures along the way end as an empty optional, with no reason given.
 */
#include "net/weather_service.h"

#include <chrono>
#include <limits>

#include "util/convert.h"
#include "util/settings.h"

namespace korvelt::net {

namespace {

constexpr std::chrono::seconds WEATHER_TIME_LIMIT{4};

// Tells a missing field, which counts as 0, from one that is present but unusable, which gives
// none and so makes the caller drop the whole answer.
std::optional<int> whole_field(const Json& current, const char* name) {
    if (!current.contains(name)) return 0;
    const Json& value = current[name];
    if (value.is_string() || value.is_boolean()) return std::nullopt;  // no number
    const std::optional<long long> whole = py_int(value);
    // The range is checked while the value is still a long long, because narrowing first could
    // turn a huge number into a plausible int.
    if (!whole || *whole < std::numeric_limits<int>::min() || *whole > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*whole);
}

}  // namespace

// Appends its own "?", so the endpoint setting has to come without a query.
std::string weather_request_url(std::string_view endpoint, double latitude, double longitude) {
    return std::string(endpoint) + "?latitude=" + number_text(latitude) + "&longitude=" + number_text(longitude) +
           "&current=cloud_cover,weather_code";
}

std::vector<std::string> weather_curl_command(const std::string& url) {
    // -f matters to the reader: an HTTP error becomes a non-zero exit status instead of an error
    // page in the output.
    return {settings::get_or("KORVELT_CURL", "curl"), "-q", "-s", "-L", "-f", "--", url};
}

std::optional<CurrentWeather> read_weather_answer(const ProcessResult& curl) {
    // Output is looked at only after a clean finish, since a curl stopped by the time limit may
    // have written part of an answer.
    if (!curl.started || curl.timed_out || curl.exit_code != 0) return std::nullopt;
    const std::string text = py_strip(curl.out);
    if (text.empty() || text.front() != '{') return std::nullopt;
    try {
        const Json answer = Json::parse(text);
        if (!answer.is_object()) return std::nullopt;
        // A "current" that is present but no object, such as null, is refused below, while a
        // missing one becomes an empty object and yields 0 for both fields.
        const Json current = answer.contains("current") ? answer["current"] : Json::object();
        if (!current.is_object()) return std::nullopt;
        const std::optional<int> cover = whole_field(current, "cloud_cover");
        const std::optional<int> code = whole_field(current, "weather_code");
        // A share of the sky beyond 0..100 % is no reading: it would dim the light past nothing.
        if (!cover || !code || *cover < 0 || *cover > 100) return std::nullopt;
        return CurrentWeather{*cover, *code};
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

std::optional<CurrentWeather> fetch_current_weather(double latitude, double longitude) {
    const std::optional<std::string> endpoint = settings::get("KORVELT_WEATHER_URL");
    if (!endpoint) return std::nullopt;
    ProcessOptions options;
    options.timeout = WEATHER_TIME_LIMIT;
    // curl reads CURL_CA_BUNDLE for the certificates it accepts; without the setting the child
    // gets no such override from here.
    if (const auto bundle = settings::get("KORVELT_CA_BUNDLE")) options.set_env.emplace_back("CURL_CA_BUNDLE", *bundle);
    return read_weather_answer(run_process(weather_curl_command(weather_request_url(*endpoint, latitude, longitude)),
                                           options));
}

}  // namespace korvelt::net
