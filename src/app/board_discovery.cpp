// The board on the network: the search once at start and the setup button's face for it.

#include "app/vantor_app.h"
#include "provisioning/device_management.h"
#include "provisioning/hardware_button.h"
#include "sidebars/mode_sidebar.h"

namespace korvelt {

void VantorApp::auto_discover_board() { start_board_discovery(board_search_, discovery); }

void VantorApp::setup_lab_override_button() {
    if (!sidebar || sidebar->btn_hw_setup.is_null()) return;
    relabel_hardware_button(sidebar->btn_hw_setup, discovery->board_found, discovery->discover_running,
                            {.open_management =
                                 [this] {
                                     if (device_management) device_management->open_device_management();
                                 },
                             .start_setup = [this] { start_hardware_setup_process(); }});
}

}  // namespace korvelt
