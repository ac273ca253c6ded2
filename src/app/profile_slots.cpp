// The profile slots on the window: choosing the active one and showing it everywhere, the
// slot commands of the left panel, and the hand-over between the step list, the channel
// bars and the day editor.

#include <algorithm>

#include "app/host_link.h"
#include "app/vantor_app.h"
#include "editor/day_schedule_editor.h"
#include "sidebars/mode_sidebar.h"
#include "slots/channel_bars.h"
#include "slots/slot_backup.h"
#include "slots/slot_commands.h"
#include "slots/step_list.h"
#include "util/console.h"
#include "util/paths.h"

namespace korvelt {

void VantorApp::select_profile(const std::vector<ModePtr>& modes, size_t index) {
    if (index >= modes.size()) return;
    active_mode = modes[index];
    active_slot_idx = index;
    console::line("[SLOT] selected " + std::to_string(index + 1) + ": " + active_mode->name + " (" +
                  std::to_string(active_mode->steps.size()) + " steps)");
    if (bars_widget) bars_widget->project = project;
    if (step_list) step_list->refresh_steps(active_mode);
    if (curve_editor) {
        curve_editor->mode = active_mode;
        curve_editor->redraw();
    }
    update_global_status_indicators();
    handle_timeline_simulation_moved(0);
    if (sidebar) {
        sidebar->rebuild_profile_list(*project);
        sidebar->set_step_count(active_mode->steps.size());
    }
}

void VantorApp::_show_active_mode() {
    if (step_list) step_list->refresh_steps(active_mode);
    if (curve_editor) {
        curve_editor->mode = active_mode;
        curve_editor->redraw();
    }
    handle_timeline_simulation_moved(0);
}

SlotFolders VantorApp::slot_folders() const {
    return {slot_backup_folder(), app_paths().archive_dir, app_paths().autoload_slots_path};
}

void VantorApp::add_mode() { korvelt::add_mode(*host_link_, slot_folders()); }
void VantorApp::copy_mode() { korvelt::copy_mode(*host_link_); }
void VantorApp::rename_mode() { korvelt::rename_mode(*host_link_); }
void VantorApp::delete_mode() { korvelt::delete_mode(*host_link_, slot_folders()); }

void VantorApp::edit_step(const StepPtr& step) {
    if (!curve_editor || !step || !active_mode) return;
    // A row shown before an edit of the timeline may name a step that is gone.
    const auto& steps = active_mode->steps;
    if (std::find(steps.begin(), steps.end(), step) == steps.end()) return;
    curve_editor->_sel_step = step;
    curve_editor->_show_editor(step);
    curve_editor->_sim_x = curve_editor->_tx(static_cast<double>(step->time_min));
    curve_editor->redraw();
    handle_timeline_simulation_moved(static_cast<double>(step->time_min));
}

void VantorApp::handle_bar_widget_change(int ch_idx, int pct_value) {
    if (!curve_editor || !curve_editor->_sel_step || !active_mode) return;
    const StepPtr step = curve_editor->_sel_step;
    // A selection left over from another slot, or from a deleted one, is not edited.
    const auto& steps = active_mode->steps;
    if (std::find(steps.begin(), steps.end(), step) == steps.end()) return;
    if (ch_idx < 0 || static_cast<size_t>(ch_idx) >= step->brightness.size()) return;
    step->brightness[ch_idx] = pct_value;
    active_mode->steps_edited();
    if (step_list) step_list->refresh_soon(active_mode);
    curve_editor->redraw();
}

}  // namespace korvelt
