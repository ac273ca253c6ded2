#pragma once
// The left panel's hardware button: System Management once discovery has found a board,
// a checking face while it searches, else the setup of a new board; one orange look for all.

#include <string>

#include "ui/button.h"

namespace korvelt {

enum class HardwareButtonFace { SYSTEM_MANAGEMENT, CHECKING, SETUP };

// A found board wins over a search still marked as running.
HardwareButtonFace hardware_button_face(bool board_found, bool discover_running);
const char* hardware_button_text(HardwareButtonFace face);

struct HardwareButtonCommands {
    ui::Command open_management;  // the System Management face's click
    ui::Command start_setup;      // the Setup face's click
};

// Gives the button the face for the flags, its command and the look, in two configure
// calls; prints the decision first. A failure is printed and nothing is undone; never throws.
void relabel_hardware_button(ui::Button& button, bool board_found, bool discover_running,
                             const HardwareButtonCommands& commands);

}  // namespace korvelt
