// Commands of the window whose subsystems come later: bound now, so every control already
// has its command, and doing nothing until their own code arrives.

#include "app/vantor_app.h"

namespace korvelt {

void VantorApp::confirm_delete_active_template() {}
void VantorApp::open_active_template_selector() {}
void VantorApp::open_wifi_popup() {}
void VantorApp::open_ai_prompt_dialog() {}
void VantorApp::apply_quick_template(const std::string& /*key*/) {}
void VantorApp::open_template_config_popup(const std::string& /*key*/, const ModePtr& /*active_mode_override*/) {}

}  // namespace korvelt
