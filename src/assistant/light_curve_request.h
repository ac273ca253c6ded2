#pragma once
// The assistant's plan for a description of the day: asked of the generative-AI service,
// read out of the text itself when the service gives none, then ordered by minute.

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "util/json.h"

namespace korvelt {

// Where the plan is asked for: KORVELT_AI_URL and KORVELT_AI_API_KEY. The key travels in the
// "x-goog-api-key" header, never in the address.
struct LightCurveService {
    std::optional<std::string> url;
    std::optional<std::string> key;
    std::chrono::milliseconds wait{6000};  // for connecting and for each wait for data; twice it in all

    static LightCurveService from_settings();
};

// A failed request or an unusable reply; the text holds neither the key nor the query.
class LightCurveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The request body: the instruction and "User input: " + the text, all non-ASCII escaped.
std::string light_curve_request_body(std::string_view text_input);

// The service's plan: an empty value (nothing usable, no warning wanted) or a list of step
// records. Throws LightCurveError for every failure, a reply that is no plan included.
Json ask_light_curve(std::string_view text_input, const LightCurveService& service);

using AssistantLog = std::function<void(const std::string& message, const std::string& level)>;

// The plan for the review, sorted by minute; nothing (after a warning) for a blank text.
// Every failure of the service is logged and the text fallback takes over, so a text always
// gives at least one step.
std::optional<Json> plan_light_curve(std::string_view text_input, const LightCurveService& service,
                                     const AssistantLog& log);

}  // namespace korvelt
