// The toolbar clock and the search for the controller on the local network.

#include <ctime>

#include "app/vantor_app.h"

namespace korvelt {

void VantorApp::_update_board_clock_loop() {
    try {
        if (!lbl_board_clock.is_null() && lbl_board_clock.winfo_exists()) {
            std::time_t now = std::time(nullptr);
            std::tm local{};
            localtime_r(&now, &local);
            char text[64];
            std::strftime(text, sizeof text, "🕒 Board Time: %H:%M:%S | %d.%m.%Y", &local);
            lbl_board_clock.configure({{"text", std::string(text)}});
        }
    } catch (const std::exception&) {
        try {
            lbl_board_clock.configure({{"text", "🕒 Board Time: OFFLINE"}});
        } catch (const std::exception&) {
        }
    }
    tk::after(300, [this] { _update_board_clock_loop(); });
}

// The network search arrives with the controller link; until then nothing is searched.
void VantorApp::auto_discover_board() {}

}  // namespace korvelt
