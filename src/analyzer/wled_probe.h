#pragma once
// Asking a board that runs WLED, over its JSON API, who it is and how its LEDs, buttons and
// I2C pins are configured. Only reads: GET "/json/info" and "/json/cfg".

#include <functional>
#include <optional>
#include <string>

#include "util/json.h"

namespace korvelt::analyzer {

// One exchange with the analyzer's User-Agent and "Accept: application/json", `timeout`
// seconds for connecting and for each wait for data, five times that in all, and an answer
// of at most 1 MiB. The answer's top-level object (invalid UTF-8 read as U+FFFD), or
// nothing for any failure or any other value. Never throws but Interrupted.
std::optional<Json> query_json(const std::string& url, double timeout = 2.0);
// The same as a POST of the payload as JSON text (", " and ": ", non-ASCII escaped).
std::optional<Json> post_json(const std::string& url, const Json& payload, double timeout = 2.0);

struct WledResult {
    bool reachable = false;
    std::string host;  // as the caller gave it
    Json info = nullptr, config = nullptr;
    Json led_pins = Json::array();
    Json hardware_profile = nullptr;
    Json brand = nullptr, product = nullptr, release = nullptr, mac = nullptr, architecture = nullptr;

    Json to_json() const;
};

// The WLED hardware profile of a configuration document; nothing when its hw, hw.led,
// hw.btn or hw.if is present but no object.
std::optional<Json> wled_hardware_profile(const Json& config, const Json& brand, const Json& product,
                                          const Json& architecture);
// The integer elements of every bus's pin list, each once, in order of first occurrence.
Json wled_led_pins(const Json& config);

// Values of members that carry credentials ("psk", "pass", "password", "pwd", "token"),
// at any depth, become "***".
void mask_credentials(Json& document);

// Pauses between tries; the default sleeps, ending early with Interrupted on Ctrl+C.
using Sleeper = std::function<void(double seconds)>;
void interruptible_sleep(double seconds);

// Up to max(1, retries) tries per document, max(0.1, retry_delay) s apart. A host that is
// empty once trimmed sends nothing. Never fails; the documents come back with their
// credentials masked.
WledResult analyze_wled(const std::string& host, int retries, double retry_delay, const Sleeper& sleep);

}  // namespace korvelt::analyzer
