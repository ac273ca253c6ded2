/*
 * Asks a WLED device over HTTP for its info and configuration and condenses them into facts for
 * the report. The info document comes first and decides whether the device counts as reachable;
 * only then is the configuration fetched and turned into a hardware profile and a list of LED
 * pins. Credentials are masked in both documents before they are stored in the result. Bad answers
 * become empty values, while an interruption by the user travels up as an exception through the
 * retries.
 */
#include "analyzer/wled_probe.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>
#include <stdexcept>
#include <thread>

#include "net/http_client.h"
#include "util/convert.h"
#include "util/interrupt.h"
#include "util/json_text.h"
#include "util/utf8.h"

namespace korvelt::analyzer {

namespace {

const std::vector<std::string> REQUEST_HEADERS = {"User-Agent: Korvelt-HardwareAnalyzer/1.0",
                                                  "Accept: application/json"};

// A board's answer is at most this large; a longer one is no WLED document.
constexpr std::size_t MAX_ANSWER_BYTES = 1 << 20;

// Sends one request and gives back the answer only if it is a JSON object with a 2xx status.
// Connection failures, other statuses, broken JSON and other top-level types all give nothing, so
// callers cannot tell them apart.
std::optional<Json> exchange(net::HttpRequest request, double timeout) {
    // `timeout` for connecting and for each wait for data; a slow board's answer in pieces
    // may take five times that in all.
    request.timeout = std::chrono::milliseconds(std::llround(std::max(timeout, 0.001) * 1000));
    // A timeout of 2.0 gives 2000 ms per wait and 10 seconds in all; zero or a negative value is
    // raised to 1 ms.
    request.stall_timeout = request.timeout;
    request.total_timeout = 5 * request.timeout;
    request.max_body = MAX_ANSWER_BYTES;
    request.stop_on_interrupt = true;
    const net::HttpResponse response = net::http_exchange(request);
    // Must not be folded into the empty result below, or the retry loop would take a user's stop
    // for a failed try and ask again.
    if (response.interrupted) throw Interrupted{};
    if (!response.answered || response.status < 200 || response.status > 299) return std::nullopt;
    try {
        // Invalid bytes are replaced first, so one badly encoded name does not cost the whole
        // document.
        Json document = parse_json(utf8_replace_invalid(response.body));
        if (document.is_object()) return document;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// An object's member where a missing one counts as an empty object; one that is there but
// no object makes the profile unreadable.
Json object_member(const Json& object, const char* key) {
    // A member that is present but null is kept as null and so fails the check below; only a
    // missing key gets the default.
    Json value = object.value(key, Json::object());
    if (!value.is_object()) throw std::runtime_error(std::string("\"") + key + "\" is no object");
    return value;
}

// Builds one numbered entry per object in the list, with `fill` adding the fields. Anything but an
// array gives an empty list.
Json numbered_entries(const Json& list, const char* number_key,
                      const std::function<void(Json& entry, const Json& element)>& fill) {
    Json entries = Json::array();
    if (!list.is_array()) return entries;
    int position = 0;
    for (const Json& element : list) {
        // Counted before the type check, so numbers follow the place in the device's list: an
        // object, a number and another object give entries 1 and 3.
        ++position;
        if (!element.is_object()) continue;
        Json entry = Json{{number_key, position}};
        fill(entry, element);
        entries.push_back(std::move(entry));
    }
    return entries;
}

bool is_credential(const std::string& name) {
    return name == "psk" || name == "pass" || name == "password" || name == "pwd" || name == "token";
}

}  // namespace

std::optional<Json> query_json(const std::string& url, double timeout) {
    net::HttpRequest request;
    request.url = url;
    request.headers = REQUEST_HEADERS;
    return exchange(std::move(request), timeout);
}

// A payload that cannot be written as JSON text gives nothing, and no request is sent.
std::optional<Json> post_json(const std::string& url, const Json& payload, double timeout) {
    net::HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.headers = REQUEST_HEADERS;
    request.headers.push_back("Content-Type: application/json");
    try {
        request.body = dump_compact(payload, true);
    } catch (const JsonTextError&) {
        return std::nullopt;
    }
    return exchange(std::move(request), timeout);
}

Json WledResult::to_json() const {
    return Json{{"reachable", reachable}, {"host", host},         {"info", info},
                {"config", config},       {"led_pins", led_pins}, {"hardware_profile", hardware_profile},
                {"brand", brand},         {"product", product},   {"release", release},
                {"mac", mac},             {"architecture", architecture},
                {"source", reachable ? Json("wled_api") : Json(nullptr)}};
}

// Picks the LED, button and I2C settings out of the configuration. It is all or nothing: a missing
// section yields nulls and empty lists, but an "hw", "led", "btn" or "if" that is no object
// discards the whole profile.
std::optional<Json> wled_hardware_profile(const Json& config, const Json& brand, const Json& product,
                                          const Json& architecture) {
    try {
        const Json hw = object_member(config, "hw");
        const Json led = object_member(hw, "led");
        Json profile = Json{{"source", "wled_api"},
                            {"controller", Json{{"brand", brand}, {"product", product}, {"architecture", architecture}}},
                            {"led", Json{{"total", led.value("total", Json())},
                                         {"maxpwr", led.value("maxpwr", Json())},
                                         {"cct", led.value("cct", Json())},
                                         {"cr", led.value("cr", Json())},
                                         {"ic", led.value("ic", Json())},
                                         {"buses", Json::array()}}},
                            {"buttons", Json::array()},
                            {"i2c", Json::array()}};
        profile["led"]["buses"] =
            numbered_entries(led.value("ins", Json::array()), "bus", [](Json& entry, const Json& bus) {
                entry["start"] = bus.value("start", Json());
                entry["length"] = bus.value("len", Json());
                // Taken over as it stands, without a check that it is a list of numbers;
                // wled_led_pins does its own filtering.
                entry["gpio"] = bus.value("pin", Json::array());
                entry["order"] = bus.value("order", Json());
                entry["reverse"] = bus.value("rev", Json());
                entry["type"] = bus.value("type", Json());
                entry["frequency"] = bus.value("freq", Json());
            });
        // value() returns a copy, so `buttons` stays valid after the temporary object is gone.
        const Json buttons = object_member(hw, "btn").value("ins", Json::array());
        profile["buttons"] = numbered_entries(buttons, "button", [](Json& entry, const Json& button) {
            entry["gpio"] = button.value("pin", Json::array());
            entry["type"] = button.value("type", Json());
        });
        const Json i2c = object_member(hw, "if").value("i2c-pin", Json::array());
        if (i2c.is_array()) profile["i2c"] = i2c;
        return profile;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Lists the LED pins in order of first appearance: buses with pins [16, 2] and [2, 4] give [16, 2,
// 4]. It reads only "hw" and "led", so a malformed "btn" loses the hardware profile but not the
// pins.
Json wled_led_pins(const Json& config) {
    Json pins = Json::array();
    // Handles only the duplicate check; the order of the result comes from `pins`.
    std::set<Json> seen;  // a board may list any number of pins
    try {
        const Json buses = object_member(object_member(config, "hw"), "led").value("ins", Json::array());
        if (!buses.is_array()) return pins;
        for (const Json& bus : buses) {
            if (!bus.is_object()) continue;
            const Json pin_list = bus.value("pin", Json::array());
            if (!pin_list.is_array()) continue;
            for (const Json& pin : pin_list)
                if (pin.is_number_integer() && seen.insert(pin).second) pins.push_back(pin);
        }
    } catch (const std::exception&) {
    }
    return pins;
}

// Walks objects and arrays to any depth and changes the document in place; plain values end the
// descent.
void mask_credentials(Json& document) {
    if (document.is_array()) {
        for (Json& element : document) mask_credentials(element);
        return;
    }
    if (!document.is_object()) return;
    for (auto& [name, value] : document.items()) {
        // The value is replaced whole whatever its type, so an object or list under such a name is
        // not searched further.
        if (is_credential(name))
            value = "***";
        else
            mask_credentials(value);
    }
}

void interruptible_sleep(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        throw_if_interrupted();
        // Sleeps in slices of at most 50 ms, so a stop is noticed soon; the last slice is cut to
        // the time left.
        std::this_thread::sleep_for(std::min<std::chrono::duration<double>>(end - std::chrono::steady_clock::now(),
                                                                            std::chrono::milliseconds(50)));
    }
    // Catches a stop during the last slice, and is the only check when `seconds` is zero or less.
    throw_if_interrupted();
}

// Gathers the device's facts as far as they can be had: each early return hands back what was
// collected up to then. Without an info document the configuration is not requested.
WledResult analyze_wled(const std::string& host, int retries, double retry_delay, const Sleeper& sleep) {
    WledResult result;
    result.host = host;
    const std::string trimmed = py_strip(host);
    if (trimmed.empty()) return result;

    // A count of zero or less still makes one try.
    const int attempts = std::max(1, retries);
    const auto fetch = [&](const char* path) -> std::optional<Json> {
        for (int a = 0; a < attempts; ++a) {
            std::optional<Json> answer = query_json("http://" + trimmed + path, 2.0);
            // An empty object counts as no answer and is tried again.
            if (answer && !answer->empty()) return answer;
            // No pause follows the last try: five retries mean at most five requests and four
            // pauses, each at least 0.1 seconds long.
            if (a + 1 < retries) sleep(std::max(0.1, retry_delay));
        }
        return std::nullopt;
    };

    std::optional<Json> info = fetch("/json/info");
    if (!info) return result;
    result.reachable = true;
    // These members are copied before the document is moved into the result below; a missing one
    // becomes null.
    result.brand = info->value("brand", Json());
    result.product = info->value("product", Json());
    result.release = info->value("release", Json());
    result.mac = info->value("mac", Json());
    result.architecture = info->value("arch", Json());
    mask_credentials(*info);
    result.info = std::move(*info);

    std::optional<Json> config = fetch("/json/cfg");
    // The device stays reachable with its info filled in, while profile, pins and config keep
    // their defaults.
    if (!config) return result;
    if (auto profile = wled_hardware_profile(*config, result.brand, result.product, result.architecture))
        result.hardware_profile = std::move(*profile);
    // Pins and profile have to be taken before the move below empties `config`.
    result.led_pins = wled_led_pins(*config);
    // Done before the document is stored, because the result goes into the report that is written
    // to disk.
    mask_credentials(*config);
    result.config = std::move(*config);
    return result;
}

}  // namespace korvelt::analyzer
