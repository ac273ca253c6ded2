// The quick-load: the steps of an autosave file replace the active profile's, with the
// status ring busy while the file is read.

#include <exception>

#include "app/paths.h"
#include "app/vantor_app.h"
#include "editor/day_schedule_editor.h"
#include "mainwindow/glow_indicator.h"
#include "model/quick_load.h"
#include "sidebars/mode_sidebar.h"
#include "slots/channel_bars.h"
#include "slots/step_list.h"

namespace korvelt {

// Works in two guarded stages: quick_load reads the file into the active mode, then the widgets
// are refreshed. A failure in the second stage does not undo the first.
void VantorApp::load_profile_from_file(const std::string& file_path) {
    auto ready = [this] {
        if (cyber_ring) cyber_ring->update_status("READY", false);
    };
    // Checked before the ring is touched, so this exit has no busy state to reset.
    if (!active_mode) {
        log_message("[ERROR] Quick-Load error: no active profile");
        return;
    }
    QuickLoadOutcome out;
    try {
        // quick_load decides when this callback runs. Flushing idle tasks draws LOADING at once,
        // since no event loop runs during the read.
        out = quick_load(file_path, *active_mode, app_paths().last_path_file, [this] {
            if (cyber_ring) cyber_ring->update_status("LOADING", true);
            root.update_idletasks();
        });
    } catch (const std::exception& e) {
        // An exception becomes an ordinary Failed outcome, so the branch below logs it and resets
        // the ring.
        out.status = QuickLoadOutcome::Status::Failed;
        out.log = {{"info", std::string("[ERROR] Quick-Load error: ") + e.what()}};
    }
    if (out.status != QuickLoadOutcome::Status::Loaded) {
        for (const LogLine& line : out.log) log_message(line.text, line.level);
        if (out.status == QuickLoadOutcome::Status::Failed) ready();
        return;
    }
    try {
        if (bars_widget) bars_widget->project = project;
        if (curve_editor) curve_editor->project = project;
        if (sidebar) sidebar->rebuild_profile_list(*project);
        if (!project->modes.empty()) select_profile(project->modes, 0);
        if (step_list) step_list->refresh_steps(*active_mode);
        // Logged only after the widgets accepted the new state; if one of them throws, these lines
        // are skipped and the error line stands alone.
        for (const LogLine& line : out.log) log_message(line.text, line.level);
        if (out.redraw_editor && curve_editor) curve_editor->redraw();
    } catch (const std::exception& e) {
        log_message(std::string("[ERROR] Quick-Load error: ") + e.what());
    }
    // Reached after a failed refresh too, so the ring does not stay on LOADING.
    ready();
}

}  // namespace korvelt
