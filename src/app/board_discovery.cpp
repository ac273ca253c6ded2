// The board on the network: the search once at start and the setup button's face for it.

#include "app/vantor_app.h"
#include "sidebars/mode_sidebar.h"
#include "ui/font.h"
#include "util/console.h"

namespace korvelt {

void VantorApp::auto_discover_board() { start_board_discovery(board_search_, discovery); }

void VantorApp::setup_lab_override_button() {
    if (!sidebar || sidebar->btn_hw_setup.is_null()) return;
    try {
        std::string text;
        ui::Command command;
        if (discovery->board_found) {
            text = "⚙️ System Management";
            command = [] {};  // the system-management window comes with its own code
        } else if (discovery->discover_running) {
            text = "🔎 Board wird geprüft...";
            command = [] {};
        } else {
            text = "🔌 Vantor Setup";
            command = [this] { start_hardware_setup_process(); };
        }
        sidebar->btn_hw_setup.configure({{"text", text},
                                         {"command", command},
                                         {"fg_color", "#0A0A14"},
                                         {"text_color", "#FF9900"},
                                         {"border_color", "#FF9900"},
                                         {"border_width", 1},
                                         {"hover_color", "#2B1400"},
                                         {"state", "normal"},
                                         {"font", ui::Font("Consolas", 11, "bold")},
                                         {"height", 26}});
    } catch (const std::exception& e) {
        console::line(std::string("[Setup] button not relabelled: ") + e.what());
    }
}

}  // namespace korvelt
