/*
 * Builds requests for the controller, sends them through http_exchange and turns the replies into
 * small result types. controller_request prepares what controller_exchange sends; the readers take
 * only bytes, parsed JSON or a finished response, so they also serve replies fetched by other
 * means. JSON bodies are parsed either through json_object, which folds every parse failure into
 * nullopt, or directly where the parser's reason is passed on. Nothing is kept between calls, so
 * they may come in any order.
 */
#include "net/controller_protocol.h"

#include <cmath>

#include "net/controller_address.h"
#include "util/ascii.h"
#include "util/convert.h"
#include "util/json_text.h"
#include "util/utf8.h"

namespace korvelt::net {

HttpRequest controller_request(const Endpoint& endpoint, std::string_view address, std::optional<std::string> json_body) {
    HttpRequest request;
    request.method = endpoint.method;
    request.timeout = endpoint.timeout;
    // A refused address leaves `url` empty and fills `refused`. http_exchange checks that before
    // it touches libcurl, so the caller sees an ordinary unanswered response carrying this text.
    if (const auto url = controller_url(address, endpoint.path))
        request.url = *url;
    else
        request.refused = address.empty() ? "no controller address" : "not a controller address";
    // Presence decides, not length: an empty text still sets the flag, and http_exchange then
    // sends it with the JSON content type.
    if (json_body) {
        request.body = std::move(*json_body);
        request.json_body = true;
    }
    return request;
}

namespace {

// Text that does not parse and valid JSON of another kind, such as "[1]", both give nullopt, so
// callers may look up members without checking the type again.
std::optional<Json> json_object(std::string_view text) {
    try {
        Json value = parse_json(text);
        if (value.is_object()) return value;
    } catch (const JsonTextError&) {
    }
    return std::nullopt;
}

bool is_html_page(const HttpResponse& reply) {
    // The type is searched rather than compared because the header may carry parameters, as in
    // "Text/HTML; charset=utf-8".
    if (ascii_lower(reply.content_type).find("text/html") != std::string::npos) return true;
    // Catches a page sent under another type. No JSON text starts with "<", so a JSON reply cannot
    // be taken for a page here.
    const size_t first = reply.body.find_first_not_of(" \t\r\n\f\v");
    return first != std::string::npos && reply.body[first] == '<';
}

}  // namespace

ControllerReply controller_exchange(const Endpoint& endpoint, std::string_view address,
                                    std::optional<std::string> json_body) {
    ControllerReply reply;
    // The cast assigns only the base part, so `foreign` keeps its false until the check below.
    static_cast<HttpResponse&>(reply) = http_exchange(controller_request(endpoint, address, std::move(json_body)));
    // Only a 200 is examined: an HTML error page with status 404 stays an answer. For a foreign
    // page the status and body remain in the reply; just `answered`, `foreign` and `error` change.
    if (reply.answered && reply.status == 200 && is_html_page(reply)) {
        reply.answered = false;
        reply.foreign = true;
        reply.error = "no controller at " + std::string(address) + " (its answer is an HTML page)";
    }
    return reply;
}

std::string live_control_body(const Json& channels) { return dump_compact(Json{{"channels", channels}}); }

std::string clock_push_body(long long unix_seconds) { return dump_compact(Json{{"timestamp", unix_seconds}}); }

std::string template_choice_body(const std::string& name) { return dump_compact(Json{{"template", name}}); }

std::optional<std::vector<long long>> stream_pwm(const std::vector<double>& levels) {
    // Starting from zeros pads a short input; levels past the fifth are ignored.
    std::vector<long long> pwm(CONTROLLER_CHANNELS, 0);
    for (size_t i = 0; i < pwm.size() && i < levels.size(); ++i) {
        // A level of 50 gives 511.5, which rounds to the even 512.
        const double value = round_half_even(levels[i] / 100.0 * 1023);
        // Must come before the cast, which is undefined for NaN, infinities and values outside
        // long long. The bound lies just below 2^53, up to which a double holds every whole
        // number. One bad level discards the whole set, not just its channel.
        if (!std::isfinite(value) || std::fabs(value) > 9.0e15) return std::nullopt;
        pwm[i] = static_cast<long long>(value);
    }
    return pwm;
}

std::optional<std::string> live_stream_datagram(const std::vector<double>& levels) {
    const auto pwm = stream_pwm(levels);
    if (!pwm) return std::nullopt;
    return dump_compact(Json{{"cmd", "live_stream"}, {"ch", *pwm}});
}

namespace {

// A string comes without its quotes, anything else as its JSON text: "a" gives a, 42 gives 42.
std::string text_of(const Json& value) { return value.is_string() ? value.get<std::string>() : dump_compact(value); }

}  // namespace

UploadRefusal read_upload_refusal(std::string_view body) {
    const auto reply = json_object(body);
    if (!reply) return {UploadRefusal::UNREADABLE, ""};
    const auto message = reply->find("message");
    if (message == reply->end()) return {UploadRefusal::MESSAGE, "Unbekannter Fehler"};
    // The type is tested first, so the string is only fetched from a string. Any other message is
    // passed on as text: {"message": 5} gives MESSAGE with "5".
    if (message->is_string() && message->get<std::string>() == "no_free_slots") return {UploadRefusal::FULL, ""};
    return {UploadRefusal::MESSAGE, text_of(*message)};
}

Json time_sync_payload(const LocalDateTime& t, long long timestamp, bool summer_time) {
    return Json{{"cmd", "sync_time"}, {"timestamp", timestamp}, {"year", t.year},     {"month", t.month},
                {"day", t.day},       {"hour", t.hour},           {"minute", t.minute}, {"second", t.second},
                {"is_dst", summer_time ? 1 : 0}};
}

// Parses directly instead of through json_object, because FAILED has to carry the parser's own
// reason.
RtcReadback read_rtc_readback(std::string_view body) {
    Json reply;
    try {
        reply = parse_json(body);
    } catch (const JsonTextError& e) {
        return {RtcReadback::FAILED, e.what()};
    }
    if (!reply.is_object()) return {RtcReadback::FAILED, "the reply is not a JSON object"};
    const auto rtc = reply.find("rtc");
    // Comes before the list check, so a value that `truthy` rejects is reported as MISSING and not
    // as a malformed list.
    if (rtc == reply.end() || !truthy(*rtc)) return {RtcReadback::MISSING, ""};
    if (!rtc->is_array()) return {RtcReadback::FAILED, "rtc is not a list"};
    // Guards the fixed indexes used below; entries past the seventh are ignored.
    if (rtc->size() < 7) return {RtcReadback::FAILED, "rtc has " + std::to_string(rtc->size()) + " entries, not 7"};
    // Two digits at least, as the board's own clock shows them; true and false count as 1 and 0.
    auto two_digits = [&](size_t at) -> std::optional<std::string> {
        const Json& item = (*rtc)[at];
        if (!item.is_number_integer() && !item.is_boolean()) return std::nullopt;
        const long long n = item.is_boolean() ? item.get<bool>() : item.get<long long>();
        std::string text = std::to_string(n);
        if (text.size() < 2) text.insert(0, 1, '0');  // "-5" is two wide already
        return text;
    };
    std::string parts[7];
    // Entry 3, the weekday, is not shown and so not checked. The year is handled apart, since it
    // is neither padded nor required to be a whole number.
    for (size_t at : {1, 2, 4, 5, 6}) {
        const auto text = two_digits(at);
        if (!text) return {RtcReadback::FAILED, "rtc entry " + std::to_string(at) + " is not a whole number"};
        parts[at] = *text;
    }
    const Json& year = (*rtc)[0];
    parts[0] = year.is_boolean() ? std::string(py_bool(year.get<bool>())) : text_of(year);
    // [2024, 3, 9, 5, 7, 4, 2] gives "07:04:02 09.03.2024".
    return {RtcReadback::CLOCK,
            parts[4] + ":" + parts[5] + ":" + parts[6] + " " + parts[2] + "." + parts[1] + "." + parts[0]};
}

BoardIdentity read_identity(const Json& reply) {
    BoardIdentity identity;
    if (!reply.is_object()) return identity;
    for (const char* key : {"hardware_id", "mac", "mac_address"}) {
        const auto found = reply.find(key);
        if (found == reply.end() || !truthy(*found)) continue;
        // White space alone names nothing: the next member is asked.
        identity.id = py_strip(text_of(*found));
        if (!identity.id.empty()) break;
    }
    const auto ssid = reply.find("ssid");
    // An absent and a null `ssid` both leave the network unset; read_identity_probe_reply tells
    // the two apart.
    if (ssid != reply.end() && !ssid->is_null()) identity.ssid = text_of(*ssid);
    return identity;
}

std::optional<TemplateList> read_templates(std::string_view body) {
    const auto reply = json_object(body);
    // Only a body that is no JSON object gives nullopt. A missing `templates`, or one that is not
    // a list, gives an empty list of names.
    if (!reply) return std::nullopt;
    TemplateList list;
    const auto names = reply->find("templates");
    if (names != reply->end() && names->is_array())
        for (const Json& name : *names) list.names.push_back(text_of(name));
    const auto active = reply->find("active");
    if (active != reply->end() && !active->is_null()) list.active = text_of(*active);
    return list;
}

bool telemetry_probe_hit(const HttpResponse& reply) {
    return reply.answered && reply.status == 200 && reply.body.find("tier") != std::string::npos;
}

// The text tests run on the whole reply, headers included, before any parsing. `json_error` is
// written only when parsing fails, so a caller must clear it beforehand to tell that case from the
// others.
std::optional<BoardIdentity> read_identity_probe_reply(std::string_view raw, std::string* json_error) {
    const std::string text = utf8_drop_invalid(raw);
    const std::string folded = ascii_lower(text);
    if (text.find("200 OK") == std::string::npos) return std::nullopt;
    if (folded.find("text/html") != std::string::npos || folded.find("<script") != std::string::npos)
        return std::nullopt;
    if (text.find("hardware_id") == std::string::npos && text.find("mac") == std::string::npos &&
        text.find("tier") == std::string::npos)
        return std::nullopt;
    const size_t brace = text.find('{');
    if (brace == std::string::npos) return std::nullopt;
    Json reply;
    try {
        reply = parse_json(std::string_view(text).substr(brace));
        // Thrown into the handler below so that a non-object reports its reason the same way as a
        // parse error.
        if (!reply.is_object()) throw JsonTextError("the reply is not a JSON object");
    } catch (const JsonTextError& e) {
        if (json_error) *json_error = e.what();
        return std::nullopt;
    }
    BoardIdentity identity = read_identity(reply);
    // A reply that got past the text test on "tier" alone ends here when its JSON names no
    // identifier.
    if (identity.id.empty()) return std::nullopt;
    identity.id = ascii_upper(identity.id);
    // Replaces what read_identity stored, so an identity returned from here always has a network
    // name, possibly empty.
    const auto ssid = reply.find("ssid");
    if (ssid == reply.end())
        identity.ssid = std::string(UNKNOWN_NETWORK);
    else
        identity.ssid = ssid->is_null() ? std::string() : text_of(*ssid);
    return identity;
}

// Searches headers and body alike and, unlike telemetry_probe_hit, asks for no status.
bool presence_probe_hit(std::string_view raw) { return raw.find("tier") != std::string_view::npos; }

}  // namespace korvelt::net
