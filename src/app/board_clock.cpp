// The board's clock: the toolbar label that shows the computer's clock as the board time,
// SYNC with its flash, the manual time dialog and the one sender behind both.

#include <cmath>
#include <ctime>

#include "app/host_link.h"
#include "app/vantor_app.h"
#include "controller/manual_time_dialog.h"
#include "controller/time_sync.h"
#include "net/controller_address.h"
#include "net/controller_protocol.h"
#include "util/summer_time.h"

namespace korvelt {

namespace {

constexpr const char* CLOCK_PATTERN = "🕒 Board Time: %H:%M:%S | %d.%m.%Y";
constexpr const char* CLOCK_COLOUR = "#00FFCC";

}  // namespace

// Every tick schedules the next, also when the label is gone.
void VantorApp::_update_board_clock_loop() {
    try {
        if (!lbl_board_clock.is_null() && lbl_board_clock.winfo_exists())
            lbl_board_clock.configure({{"text", format_date_time(local_date_time(std::time(nullptr)), CLOCK_PATTERN)}});
    } catch (const std::exception&) {
        try {
            lbl_board_clock.configure({{"text", "🕒 Board Time: OFFLINE"}});
        } catch (const std::exception&) {
        }
    }
    tk::after(300, [this] { _update_board_clock_loop(); });
}

void VantorApp::sync_time_auto() {
    const auto seconds = static_cast<std::time_t>(std::floor(wall_clock()));  // the clock read once
    const LocalDateTime now = local_date_time(seconds);
    const bool summer_time = is_central_european_dst(now);
    log_message("🕒 Synchronisiere Echtzeit-Uhr... " + format_date_time(now, "%H:%M:%S") +
                    " (Sommerzeit: " + (summer_time ? "Ja" : "Nein") + ")",
                "info");
    _send_time_to_hardware(net::time_sync_payload(now, seconds, summer_time));

    if (lbl_board_clock.is_null() || !lbl_board_clock.winfo_exists()) return;
    lbl_board_clock.configure({{"text", "⚡ TIME SYNCHRONIZED!"}, {"text_color", "#00FF00"}});
    // Each SYNC ends its own flash, on the moment it synced.
    lbl_board_clock.after(1200, [label = lbl_board_clock, success_time = format_date_time(now, CLOCK_PATTERN)]() mutable {
        try {
            label.configure({{"text", success_time}, {"text_color", CLOCK_COLOUR}});
        } catch (const std::exception&) {
        }
    });
}

void VantorApp::_send_time_to_hardware(const Json& payload) {
    std::optional<std::string> field;
    if (sidebar && !sidebar->ip_entry.is_null()) field = sidebar->ip_entry.get();
    send_time_to_board(board_search_, payload, net::target_ip_from_field(field));
}

void VantorApp::open_manual_time_popup() { open_manual_time_dialog(root, *host_link_); }

}  // namespace korvelt
