#pragma once
// "⚙️ Interactive Template Configurator": a profile reshaped from a sunrise start, a sunset
// end, five channel peaks and the two profile switches. Moving a slider only rewrites its
// own value label; the apply button rebuilds the profile and closes the window.

#include <memory>
#include <string>
#include <vector>

#include "templates/preset_apply.h"
#include "templates/templates_host.h"
#include "ui/slider.h"
#include "ui/variable.h"
#include "ui/window.h"

namespace korvelt {

// What the apply reads of one open configurator. It holds its target, so a slot deleted
// meanwhile only loses the apply's effect on the views.
struct ConfiguratorWindow {
    ModePtr target;
    std::string template_key;  // as the window was opened with; decides the moonlight
    ui::Toplevel popup;
    ui::Slider sl_start, sl_end;
    std::vector<ui::Slider> channel_sliders;  // K1..K5
    ui::BooleanVar var_fade;
};
using ConfiguratorWindowPtr = std::shared_ptr<ConfiguratorWindow>;

// The profile to edit is `active_mode_override`; without one the key's quick template is
// applied first and its slot (else the active profile) edited. None, and no window, for a
// profile without steps. Returns once the window stands, holding the input grab.
ConfiguratorWindowPtr open_template_config_popup(TemplatesHost& host, const std::string& template_key,
                                                 const ModePtr& active_mode_override = nullptr);

// The apply button: the profile rebuilt from the window's values, then the window closed.
// A failure leaves the window open.
void save_modified_preset_matrix(TemplatesHost& host, const ConfiguratorWindow& window);

// The switches as the check boxes below `parent` show them: a box whose caption holds "fade"
// or "fading" gives the fade state, "weather" or "sync" the weather state; a later box wins.
ProfileSwitches read_switch_boxes(const ui::Widget& parent);

// The whole-number step value nearest to `value` on a slider from `from` to `to` in `steps`
// equal steps, worked out from the step index so that no rounding shows.
long long step_value(double value, long long from, long long to, int steps);

}  // namespace korvelt
