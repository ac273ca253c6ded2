// Making a profile slot the active one and showing it everywhere.

#include "app/vantor_app.h"
#include "editor/day_schedule_editor.h"
#include "sidebars/mode_sidebar.h"
#include "slots/channel_bars.h"
#include "slots/step_list.h"
#include "util/console.h"

namespace korvelt {

// An index past the end makes at() throw before any member has changed. The slot number in the
// console counts from 1, so index 0 is logged as slot 1.
void VantorApp::select_profile(const std::vector<ModePtr>& modes, size_t index) {
    active_mode = modes.at(index);
    active_slot_idx = index;
    console::line("[SLOT] selected " + std::to_string(index + 1) + ": " + active_mode->name + " (" +
                  std::to_string(active_mode->steps.size()) + " steps)");
    if (bars_widget) bars_widget->project = project;
    _show_active_mode();
    if (sidebar) {
        sidebar->rebuild_profile_list(*project);
        sidebar->set_step_count(active_mode->steps.size());
    }
}

// Needs active_mode to be set, since the step list is given the dereferenced mode. The editor gets
// the mode before its redraw, so that it paints the new curve.
void VantorApp::_show_active_mode() {
    if (step_list) step_list->refresh_steps(*active_mode);
    if (curve_editor) {
        curve_editor->mode = active_mode;
        curve_editor->redraw();
    }
    // Minute 0 without an override puts the cursor at the start of the day and shows the mode's
    // own levels there.
    handle_timeline_simulation_moved(0);
}

}  // namespace korvelt
