#pragma once
// The controller's wire format, for every sender in the studio: its HTTP endpoints with
// their timeouts, the request bodies, the readers of the replies, the two hand-written
// probe requests and the live-stream datagram. Pure logic; the senders do the sending.
// The readers of replies take any bytes a board sends and never throw; what they cannot
// read is their answer for an unreadable reply.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/http_client.h"
#include "util/clock.h"
#include "util/json.h"

namespace korvelt::net {

struct Endpoint {
    const char* method;
    const char* path;
    std::chrono::milliseconds timeout;
};

using std::chrono::milliseconds;
inline constexpr Endpoint PRESETS{"POST", "/api/presets", milliseconds(5000)};
// The right panel's direct upload of a bare step array to the same endpoint.
inline constexpr Endpoint PANEL_PRESETS{"POST", "/api/presets", milliseconds(400)};
inline constexpr Endpoint DELETE_ACTIVE_TEMPLATE{"DELETE", "/api/delete_active_template", milliseconds(4000)};
inline constexpr Endpoint DELETE_SCHEDULE{"DELETE", "/api/delete_schedule", milliseconds(4000)};
inline constexpr Endpoint LIVE_CONTROL{"POST", "/api/live_control", milliseconds(800)};
inline constexpr Endpoint SYNC_TIME{"POST", "/api/sync_time", milliseconds(2000)};
inline constexpr Endpoint HARDWARE_ID{"GET", "/api/hardware_id", milliseconds(3000)};
inline constexpr Endpoint TELEMETRY_PROBE{"GET", "/api/telemetry", milliseconds(200)};
inline constexpr Endpoint TELEMETRY_POLL{"GET", "/api/telemetry", milliseconds(2000)};
inline constexpr Endpoint TEMPLATES{"GET", "/api/templates", milliseconds(3000)};
inline constexpr Endpoint SET_ACTIVE_TEMPLATE{"POST", "/api/set_active_template", milliseconds(5000)};
inline constexpr Endpoint RESET{"GET", "/api/reset", milliseconds(3000)};

// The request for one endpoint of the controller at `address` (host or IPv4, optional
// ":port"). A JSON body goes with "Content-Type: application/json". An address the URL
// builder refuses gives a request that fails as soon as it is made.
HttpRequest controller_request(const Endpoint& endpoint, std::string_view address,
                               std::optional<std::string> json_body = std::nullopt);

// An exchange with what should be the controller. A 200 that is an HTML page (a router's
// login page, a captive portal: a text/html type, or a body starting with "<" after white
// space) came from something else: it counts as no answer, `foreign` set and `error`
// naming the address. Any other 200 is the controller's, whatever its body; the readers of
// members refuse a body without them.
struct ControllerReply : HttpResponse {
    bool foreign = false;
};
ControllerReply controller_exchange(const Endpoint& endpoint, std::string_view address,
                                    std::optional<std::string> json_body = std::nullopt);

// The compact JSON text of every body: ", " and ": " separators, non-ASCII as it is.
std::string live_control_body(const Json& channels);  // {"channels": [...]}, values as given
std::string clock_push_body(long long unix_seconds);  // {"timestamp": N}
std::string template_choice_body(const std::string& name);  // {"template": name}

// Channels the stream and the live control carry.
inline constexpr int CONTROLLER_CHANNELS = 5;

// The first five levels in percent scaled to 10-bit PWM: level / 100 x 1023, halves to
// even, not clamped (110 % gives 1125); missing channels are 0. None when a level has no
// whole-number form (NaN, infinite).
std::optional<std::vector<long long>> stream_pwm(const std::vector<double>& levels);
// {"cmd": "live_stream", "ch": [a, b, c, d, e]} of stream_pwm; none when that is none.
std::optional<std::string> live_stream_datagram(const std::vector<double>& levels);

// Why the controller refused an upload (any status but 200).
struct UploadRefusal {
    enum Kind { FULL, MESSAGE, UNREADABLE } kind;
    std::string message;  // for MESSAGE: the reply's own text, or "Unbekannter Fehler"
};
UploadRefusal read_upload_refusal(std::string_view body);

// The time-sync body: "cmd" "sync_time", then the moment as POSIX seconds and the
// wall-clock fields of `t`, then the summer-time flag as 1 or 0, all whole numbers.
Json time_sync_payload(const LocalDateTime& t, long long timestamp, bool summer_time);

// The board's clock in a time sync's reply: `rtc` = [year, month, day, weekday, hour,
// minute, second, ...] shown as "HH:MM:SS DD.MM.YYYY"; MISSING when `rtc` is absent or
// empty; FAILED, with the reason, for a body that is no JSON object or an `rtc` that is no
// such list.
struct RtcReadback {
    enum Kind { CLOCK, MISSING, FAILED } kind;
    std::string text;  // the clock, or the reason
};
RtcReadback read_rtc_readback(std::string_view body);

// The board's identity: the first of hardware_id, mac, mac_address that is present and
// not empty once trimmed of white space (empty when none is), and the network it is
// connected to.
struct BoardIdentity {
    std::string id;
    std::optional<std::string> ssid;
};
BoardIdentity read_identity(const Json& reply);

// The stored templates and the active one (none when absent or null).
struct TemplateList {
    std::vector<std::string> names;
    std::optional<std::string> active;
};
std::optional<TemplateList> read_templates(std::string_view body);

// A telemetry reply is the board's when it is a 200 whose body holds "tier".
bool telemetry_probe_hit(const HttpResponse& reply);

// The hand-written probes: their exact bytes, and the readers of their raw replies.
inline constexpr std::string_view IDENTITY_PROBE_REQUEST =
    "GET /api/hardware_id HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n";
inline constexpr std::string_view PRESENCE_PROBE_REQUEST = "GET /api/telemetry HTTP/1.1\r\nHost: localhost\r\n\r\n";
inline constexpr std::string_view UNKNOWN_NETWORK = "Unknown-WLAN";
// The identity in a raw reply: only a "200 OK" that is no HTML page and names hardware_id,
// mac or tier; its JSON object runs from the first "{" to the end and names an identifier
// (taken as text, trimmed, upper-cased). The network name is the `ssid` member as text
// (null gives ""), "Unknown-WLAN" without one. None for anything else; when the JSON text
// does not read as an object, `json_error` gets the reason.
std::optional<BoardIdentity> read_identity_probe_reply(std::string_view raw, std::string* json_error = nullptr);
bool presence_probe_hit(std::string_view raw);

}  // namespace korvelt::net
