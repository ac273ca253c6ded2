#pragma once
// The board as the system management sees it: whether discovery left an address, the
// board's identity read from its reply, the texts of the window's status label and the
// log line for the answer to a reboot request. Pure logic beside the one blocking request.

#include <optional>
#include <string>

#include "net/http_client.h"

namespace korvelt {

// Absent, empty and "0.0.0.0" mean that discovery left no address.
bool is_controller_address(const std::optional<std::string>& address);

// One answer to GET /api/hardware_id, as the management keeps it.
struct BoardIdentityReply {
    bool ok = false;
    // The members unchanged; "UNKNOWN" when missing, a member that is no text as its JSON text.
    std::string hardware_id, ssid;
    std::string reply_text;  // the decoded reply, for the diagnostic line
    std::string error;       // why it cannot be used: "HTTP 404", the client's or the reader's text
};
BoardIdentityReply read_board_identity(const net::HttpResponse& response);
// The request itself (3 s, one attempt) on the calling thread, and its reading.
BoardIdentityReply fetch_board_identity(const std::string& address);

// The status label's texts; all but the first stand under "📡 DEVICE STATUS" and an empty line.
inline constexpr const char* STATUS_CHECKING = "📡 DEVICE STATUS\nChecking...";
std::string status_offline_text();
std::string status_online_text(const BoardIdentityReply& identity, const std::string& address);
std::string status_error_text(const std::string& error);

// The log line for the answer to GET /api/reset: "ok" for 200, "warn" for another status,
// "err" when nothing came back.
struct ResetOutcome {
    std::string message, level;
};
ResetOutcome soft_reset_outcome(const net::HttpResponse& response);

}  // namespace korvelt
