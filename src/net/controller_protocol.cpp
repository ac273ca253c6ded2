#include "net/controller_protocol.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "net/controller_address.h"
#include "util/convert.h"
#include "util/json_text.h"
#include "util/utf8.h"

namespace korvelt::net {

HttpRequest controller_request(const Endpoint& endpoint, std::string_view address, std::optional<std::string> json_body) {
    HttpRequest request;
    request.method = endpoint.method;
    request.timeout = endpoint.timeout;
    if (const auto url = controller_url(address, endpoint.path))
        request.url = *url;
    else
        request.refused = address.empty() ? "no controller address" : "not a controller address";
    if (json_body) {
        request.body = std::move(*json_body);
        request.json_body = true;
    }
    return request;
}

std::string live_control_body(const Json& channels) { return dump_compact(Json{{"channels", channels}}); }

std::string clock_push_body(long long unix_seconds) { return dump_compact(Json{{"timestamp", unix_seconds}}); }

std::string template_choice_body(const std::string& name) { return dump_compact(Json{{"template", name}}); }

std::optional<std::vector<long long>> stream_pwm(const std::vector<double>& levels) {
    std::vector<long long> pwm(CONTROLLER_CHANNELS, 0);
    for (size_t i = 0; i < pwm.size() && i < levels.size(); ++i) {
        const double value = round_half_even(levels[i] / 100.0 * 1023);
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

std::optional<Json> json_object(std::string_view text) {
    try {
        Json value = parse_json(text);
        if (value.is_object()) return value;
    } catch (const JsonTextError&) {
    }
    return std::nullopt;
}

std::string text_of(const Json& value) { return value.is_string() ? value.get<std::string>() : dump_compact(value); }

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

}  // namespace

UploadRefusal read_upload_refusal(std::string_view body) {
    const auto reply = json_object(body);
    if (!reply) return {UploadRefusal::UNREADABLE, ""};
    const auto message = reply->find("message");
    if (message == reply->end()) return {UploadRefusal::MESSAGE, "Unbekannter Fehler"};
    if (message->is_string() && message->get<std::string>() == "no_free_slots") return {UploadRefusal::FULL, ""};
    return {UploadRefusal::MESSAGE, text_of(*message)};
}

std::optional<std::vector<long long>> read_rtc(std::string_view body) {
    const auto reply = json_object(body);
    if (!reply) return std::nullopt;
    const auto rtc = reply->find("rtc");
    if (rtc == reply->end() || !rtc->is_array() || rtc->size() < 7) return std::nullopt;
    std::vector<long long> fields;
    for (const Json& item : *rtc) {
        if (!item.is_number_integer()) return std::nullopt;
        fields.push_back(item.get<long long>());
    }
    return fields;
}

BoardIdentity read_identity(const Json& reply) {
    BoardIdentity identity;
    if (!reply.is_object()) return identity;
    for (const char* key : {"hardware_id", "mac", "mac_address"}) {
        const auto found = reply.find(key);
        if (found != reply.end() && truthy(*found)) {
            identity.id = text_of(*found);
            break;
        }
    }
    const auto ssid = reply.find("ssid");
    if (ssid != reply.end() && !ssid->is_null()) identity.ssid = text_of(*ssid);
    return identity;
}

std::optional<TemplateList> read_templates(std::string_view body) {
    const auto reply = json_object(body);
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

std::optional<BoardIdentity> read_identity_probe_reply(std::string_view raw) {
    const std::string text = utf8_drop_invalid(raw);
    const std::string folded = lower(text);
    if (text.find("200 OK") == std::string::npos) return std::nullopt;
    if (folded.find("text/html") != std::string::npos || folded.find("<script") != std::string::npos)
        return std::nullopt;
    if (text.find("hardware_id") == std::string::npos && text.find("mac") == std::string::npos &&
        text.find("tier") == std::string::npos)
        return std::nullopt;
    const size_t brace = text.find('{');
    if (brace == std::string::npos) return std::nullopt;
    const auto reply = json_object(std::string_view(text).substr(brace));
    if (!reply) return std::nullopt;
    BoardIdentity identity = read_identity(*reply);
    if (!identity.ssid) identity.ssid = std::string(UNKNOWN_NETWORK);
    return identity;
}

bool presence_probe_hit(std::string_view raw) { return raw.find("tier") != std::string_view::npos; }

}  // namespace korvelt::net
