/*
 * Turns the board's HTTP answers into values and texts for the management window. Only
 * fetch_board_identity touches the network; it hands the response to read_board_identity, whose
 * result either fills the online text or carries the error. The remaining functions depend on
 * their arguments alone.
 */
#include "provisioning/board_status.h"

#include "net/controller_protocol.h"
#include "util/json_text.h"

namespace korvelt {

namespace {

constexpr const char* UNKNOWN = "UNKNOWN";
constexpr const char* HEADING = "📡 DEVICE STATUS\n\n";

// A string comes back without quotes, another type as compact JSON: 42 gives "42" and null gives
// "null". Only a missing member gives UNKNOWN.
std::string member_text(const Json& reply, const char* name) {
    const auto it = reply.find(name);
    if (it == reply.end()) return UNKNOWN;
    if (it->is_string()) return it->get<std::string>();
    return dump_compact(*it);
}

}  // namespace

bool is_controller_address(const std::optional<std::string>& address) {
    // Compares text only and does not check the address format.
    return address && !address->empty() && *address != "0.0.0.0";
}

BoardIdentityReply read_board_identity(const net::HttpResponse& response) {
    // `ok` starts false, so each early return below is a failure that only needs its error text.
    BoardIdentityReply out;
    if (!response.answered) {
        out.error = response.error;
        return out;
    }
    if (response.status != 200) {
        out.error = "HTTP " + std::to_string(response.status);
        return out;
    }
    try {
        const Json reply = parse_json(response.body);
        if (!reply.is_object()) {
            out.error = "the reply is no JSON object: " + dump_for_message(reply);
            return out;
        }
        // Both are read before either is kept: a member that cannot be written keeps neither.
        out.hardware_id = member_text(reply, "hardware_id");
        out.ssid = member_text(reply, "ssid");
        out.reply_text = dump_for_message(reply);
        // Set last, once both members and the reply text have been produced.
        out.ok = true;
    } catch (const JsonTextError& e) {
        // Drops whatever was read before the throw, so a failed reply carries no half-filled
        // identity.
        out = BoardIdentityReply{};
        out.error = e.what();
    }
    return out;
}

BoardIdentityReply fetch_board_identity(const std::string& address) {
    return read_board_identity(net::controller_exchange(net::HARDWARE_ID, address));
}

std::string status_offline_text() { return std::string(HEADING) + "STATUS: OFFLINE\nIP: ---"; }

std::string status_online_text(const BoardIdentityReply& identity, const std::string& address) {
    return std::string(HEADING) + "STATUS: ONLINE\nSSID: " + identity.ssid + "\nIP: " + address +
           "\nHW: " + identity.hardware_id;
}

std::string status_error_text(const std::string& error) { return std::string(HEADING) + "STATUS: ERROR\n" + error; }

// The status counts only if an answer came: no answer is "err", 200 is "ok", and 503 gives "warn"
// with "HTTP 503".
ResetOutcome soft_reset_outcome(const net::HttpResponse& response) {
    if (!response.answered) return {"❌ Soft reset failed: " + response.error, "err"};
    if (response.status == 200) return {"✅ Controller reboot initiated.", "ok"};
    return {"⚠️ Controller returned HTTP " + std::to_string(response.status), "warn"};
}

}  // namespace korvelt
