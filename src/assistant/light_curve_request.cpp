/*
 * Builds a light plan from a text by asking an AI service over HTTP, with steps read from the text
 * itself as the second choice. ask_light_curve sends the request and checks the answer, reporting
 * trouble as LightCurveError. plan_light_curve catches that one type, then filters the list,
 * replaces it if empty, sorts it and shortens it, in that order. Nothing is kept between calls.
 */
#include "assistant/light_curve_request.h"

#include "assistant/step_records.h"
#include "assistant/text_fallback.h"
#include "model/channels.h"
#include "net/http_client.h"
#include "net/redaction.h"
#include "util/convert.h"
#include "util/json_text.h"
#include "util/settings.h"
#include "util/utf8.h"

namespace korvelt {

namespace {

// The 0-1439 range is only a request to the model; plan_light_curve drops steps outside the day
// afterwards.
constexpr const char* SYSTEM_INSTRUCTION =
    "System Instruction: You are a precise aquarium light programmer. K1=CW, K2=WW, K3=R, K4=G, K5=B.\n"
    "Convert user prompts into chronological timestamps. Convert times to day-minutes (0-1439).\n"
    "Return ONLY a valid raw JSON array (NO markdown ```json blocks!).";

// candidates[0].content.parts[0].text of the reply.
std::string reply_text(const Json& reply) {
    // Each level is checked before the next one is read, so an oddly shaped reply ends in a
    // LightCurveError, the type that leads plan_light_curve to the fallback.
    const auto fail = [] { return LightCurveError("the reply has no candidates[0].content.parts[0].text"); };
    if (!reply.is_object() || !reply.contains("candidates")) throw fail();
    const Json& candidates = reply["candidates"];
    if (!candidates.is_array() || candidates.empty() || !candidates[0].is_object()) throw fail();
    const auto content = candidates[0].find("content");
    if (content == candidates[0].end() || !content->is_object() || !content->contains("parts")) throw fail();
    const Json& parts = (*content)["parts"];
    if (!parts.is_array() || parts.empty() || !parts[0].is_object()) throw fail();
    const auto text = parts[0].find("text");
    if (text == parts[0].end() || !text->is_string()) throw fail();
    return text->get<std::string>();
}

// `what` tells the two parses of ask_light_curve apart in the message.
Json parse_or_fail(std::string_view text, const char* what) {
    try {
        return parse_json(text);
    } catch (const JsonTextError& e) {
        throw LightCurveError(std::string(what) + " is no JSON: " + e.what());
    }
}

}  // namespace

LightCurveService LightCurveService::from_settings() {
    // An unset address is not an error here; ask_light_curve reports it when a plan is asked for.
    return {settings::get("KORVELT_AI_URL"), settings::get("KORVELT_AI_API_KEY")};
}

std::string light_curve_request_body(std::string_view text_input) {
    const Json payload = {
        {"contents",
         Json::array({{{"parts", Json::array({{{"text", SYSTEM_INSTRUCTION}},
                                              {{"text", "User input: " + std::string(text_input)}}})}}})},
        {"generationConfig", {{"responseMimeType", "application/json"}}}};
    return dump_compact(payload, true);
}

Json ask_light_curve(std::string_view text_input, const LightCurveService& service) {
    if (!service.url) throw LightCurveError("no AI service address is set (KORVELT_AI_URL)");
    net::HttpRequest request;
    request.method = "POST";
    request.url = *service.url;
    try {
        request.body = light_curve_request_body(text_input);
    } catch (const JsonTextError& e) {
        throw LightCurveError(e.what());
    }
    request.json_body = true;
    if (service.key) request.headers.push_back("x-goog-api-key: " + *service.key);
    request.timeout = service.wait;
    request.stall_timeout = service.wait;
    // With the default wait of 6000 ms the whole exchange may take 12 s.
    request.total_timeout = 2 * service.wait;  // a service trickling its answer is given up too
    const net::HttpResponse response = net::http_exchange(request);
    if (!response.answered) throw LightCurveError(net::redacted(response.error, *service.url, service.key));
    if (response.status >= 400) throw LightCurveError("HTTP error " + std::to_string(response.status));

    // The reply is JSON whose text field is itself JSON, so the plan appears only after a second
    // parse.
    const std::string text = reply_text(parse_or_fail(response.body, "the reply"));
    Json plan = parse_or_fail(py_strip(text), "the reply's text");
    // An empty list passes without an exception, and plan_light_curve then turns to the fallback
    // with no warning about the service.
    if (truthy(plan) && !is_step_list(plan)) throw LightCurveError("the reply's text is no list of step records");
    // A plan that is too long is refused whole, unlike a long fallback list, which is cut later.
    if (plan.is_array() && plan.size() > static_cast<std::size_t>(MAX_STEPS))
        throw LightCurveError("the reply has " + std::to_string(plan.size()) + " step records; a profile holds at most " +
                              std::to_string(MAX_STEPS));
    return plan;
}

std::optional<Json> plan_light_curve(std::string_view text_input, const LightCurveService& service,
                                     const AssistantLog& log) {
    if (py_strip(text_input).empty()) {
        log("[WARN] KI-Textfeld ist leer! Bitte Text eingeben.", "warn");
        return std::nullopt;
    }
    log("[INFO] 🤖 Genuine Gemini AI now precisely calculates your light curve...", "info");
    Json calculated_steps = Json::array();
    try {
        calculated_steps = ask_light_curve(text_input, service);
    } catch (const LightCurveError& e) {
        // Redaction comes before the cut to 40 characters, since a key cut in two might no longer
        // be recognised.
        const std::string reason = net::redacted(e.what(), service.url.value_or(""), service.key);
        log("[WARN] Gemini-API timeout (" + utf8_prefix(reason, 40) + "). Zünde Multi-Peak Fallback...", "warn");
        calculated_steps = Json::array();
    }
    if (const std::size_t dropped = keep_within_day(calculated_steps))
        log("[WARN] " + std::to_string(dropped) + " AI step(s) outside the day (00:00-23:59) dropped.", "warn");
    // Tested after the day filter, so a plan whose steps were all dropped gets the fallback too.
    if (!truthy(calculated_steps)) {
        calculated_steps = fallback_steps(text_input);
        keep_within_day(calculated_steps);
    }
    // Sorting before the cut means the steps kept are the earliest in the day, not the first in
    // the text.
    sort_by_min(calculated_steps);
    // A profile holds no more steps: a text naming more times keeps its first ones.
    if (calculated_steps.size() > static_cast<std::size_t>(MAX_STEPS)) {
        log("[WARN] The description names " + std::to_string(calculated_steps.size()) +
                " times of day; a profile holds at most " + std::to_string(MAX_STEPS) + ": the first are kept.",
            "warn");
        calculated_steps.erase(calculated_steps.begin() + MAX_STEPS, calculated_steps.end());
    }
    return calculated_steps;
}

}  // namespace korvelt
