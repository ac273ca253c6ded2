// The biotope templates on the window: the quick templates, the configurator and the
// controller's active template.

#include "app/host_link.h"
#include "app/vantor_app.h"
#include "templates/active_template.h"
#include "templates/quick_template.h"
#include "templates/template_configurator.h"

namespace korvelt {

// The korvelt:: prefix picks the free function. Without it, name lookup would stop at this
// one-argument member and the two-argument call would not compile.
bool VantorApp::apply_quick_template(const std::string& template_type) {
    return korvelt::apply_quick_template(*host_link_, template_type);
}

// A null active_mode_override, the default, is handed on as it is.
void VantorApp::open_template_config_popup(const std::string& template_type, const ModePtr& active_mode_override) {
    korvelt::open_template_config_popup(*host_link_, template_type, active_mode_override);
}

void VantorApp::open_active_template_selector() { korvelt::open_active_template_selector(*host_link_); }

// Unlike its neighbours it passes only root, so the toast has no access to the host interfaces.
void VantorApp::show_template_activated(const std::string& name) { korvelt::show_template_activated(root, name); }

void VantorApp::confirm_delete_active_template() { korvelt::confirm_delete_active_template(*host_link_); }

}  // namespace korvelt
