/*
 * Writes the configurator's result into the target profile, then brings the profiles of the same
 * name, the views and the controller into line with it. The profile data changes before any view
 * is redrawn, so the views draw the new state. A live send that throws is only noted on the
 * console, and the success message still follows.
 */
#include "templates/preset_apply.h"

#include <exception>

#include "util/console.h"

namespace korvelt {

namespace {

// Each switch is held in two fields, set together here so that they cannot disagree.
void set_switches(Mode& mode, ProfileSwitches switches) {
    mode.mode_fade = mode.smooth_fading = switches.fade;
    mode.weather_sync = mode.has_weather = switches.weather;
}

}  // namespace

void apply_preset_matrix(TemplatesHost& host, const ModePtr& target, const std::string& template_key,
                         const PresetMatrix& matrix, bool step_fade, ProfileSwitches switches) {
    target->steps = preset_matrix_steps(matrix, template_key, step_fade);
    target->is_uploaded = false;
    set_switches(*target, switches);
    // Only the switches spread by name; the new steps go to the target alone.
    for (const ModePtr& mode : host.slot_project().modes)
        if (mode->name == target->name) set_switches(*mode, switches);
    const ModePtr live_mode = host.editor_mode();
    if (live_mode && live_mode->name == target->name) set_switches(*live_mode, switches);
    host.set_profile_fading_enabled(switches.fade);

    host.rebuild_slot_list();
    if (live_mode) host.redraw_editor_with(live_mode);
    host.show_steps_of(live_mode ? live_mode : target);
    host.update_global_status_indicators();

    try {
        host.send_live_override(Json(matrix.peaks));
    } catch (const std::exception& e) {
        console::line(std::string("[⚠️ Live-Sync] ") + e.what());
    }
    host.log_message("[SUCCESS] 💾 Preset updated! Photoperiod: " + clock_text(matrix.sunrise_start) + " to " +
                         clock_text(matrix.sunset_end),
                     "ok");
}

}  // namespace korvelt
