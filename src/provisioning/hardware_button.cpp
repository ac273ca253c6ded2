/*
 * Turns two discovery flags into one of three faces and gives a button the matching text and click
 * command. The choice and the wording are plain functions of their arguments; only
 * relabel_hardware_button touches the widget and the console. Nothing is remembered between calls,
 * so the caller has to relabel again whenever a flag changes.
 */
#include "provisioning/hardware_button.h"

#include <exception>

#include "ui/font.h"
#include "util/console.h"
#include "util/convert.h"

namespace korvelt {

HardwareButtonFace hardware_button_face(bool board_found, bool discover_running) {
    if (board_found) return HardwareButtonFace::SYSTEM_MANAGEMENT;
    if (discover_running) return HardwareButtonFace::CHECKING;
    return HardwareButtonFace::SETUP;
}

const char* hardware_button_text(HardwareButtonFace face) {
    switch (face) {
        case HardwareButtonFace::SYSTEM_MANAGEMENT: return "⚙️ System Management";
        case HardwareButtonFace::CHECKING: return "🔎 Board wird geprüft...";
        // SETUP leaves the switch for the return below, which also gives the function a result for
        // a value outside the enum.
        case HardwareButtonFace::SETUP: break;
    }
    return "🔌 Vantor Setup";
}

void relabel_hardware_button(ui::Button& button, bool board_found, bool discover_running,
                             const HardwareButtonCommands& commands) {
    try {
        console::line(std::string("🧭 SETUP DECISION: BOARD_FOUND= ") + py_bool(board_found) +
                      " DISCOVER= " + py_bool(discover_running));
        const HardwareButtonFace face = hardware_button_face(board_found, discover_running);
        ui::Command command = [] {};  // checking: a click waits for the search
        if (face == HardwareButtonFace::SYSTEM_MANAGEMENT) command = commands.open_management;
        if (face == HardwareButtonFace::SETUP) command = commands.start_setup;
        // The state is set for every face, so a button disabled earlier takes clicks again; on the
        // checking face such a click runs the empty command.
        button.configure({{"text", hardware_button_text(face)},
                          {"fg_color", "#0A0A14"},
                          {"text_color", "#FF9900"},
                          {"border_color", "#FF9900"},
                          {"border_width", 1},
                          {"hover_color", "#2B1400"},
                          {"state", "normal"},
                          {"command", command}});
        button.configure({{"font", ui::Font("Consolas", 11, "bold")}, {"height", 26}, {"text_color", "#FF9900"}});
    } catch (const std::exception& e) {
        console::line(std::string("💥 Button Transformation fehlgeschlagen: ") + e.what());
    }
}

}  // namespace korvelt
