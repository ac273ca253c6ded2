// The import of a document picked in the LOAD browser: on success the window takes the
// project, shows slot 1 and closes the browser; a bad document changes nothing and leaves
// the browser open.

#include <cstdio>
#include <exception>

#include "app/vantor_app.h"
#include "editor/day_schedule_editor.h"
#include "model/profile_import.h"
#include "profiles/window_state.h"
#include "sidebars/mode_sidebar.h"
#include "slots/channel_bars.h"
#include "slots/step_list.h"

namespace korvelt {

// Works in two stages: the import runs against a local project pointer, and only a usable result
// is then put into the window and its widgets. `ui_overlay` is the browser's frame and may be
// null.
void VantorApp::_inline_file_selected(const std::string& filepath, ui::Widget ui_overlay) {
    std::printf("[IMPORT] chosen: %s\n", filepath.c_str());
    std::fflush(stdout);
    // The member `project` keeps its old pointer until the status has been checked, so a failed
    // import leaves it in place.
    ProjectPtr target = project;
    ImportOutcome out;
    try {
        out = import_profile(filepath, target, document_paths(*this));
    } catch (const std::exception& e) {
        // An exception is turned into the Failed status, so that it takes the same logging path as
        // a failure the import reports itself.
        out.status = ImportOutcome::Status::Failed;
        out.log = {{"err", std::string("❌ JSON-Load failed: ") + e.what()}};
    }
    // Leaves without a log line and with the browser still open.
    if (out.status == ImportOutcome::Status::Ignored) return;
    if (out.status == ImportOutcome::Status::Failed) {
        for (const LogLine& line : out.log) log_message(line.text, line.level);
        return;
    }

    try {
        project = target;
        project->active_mode = 0;
        active_slot_idx = 0;
        // Set before the widgets are refreshed, because the step list and the curve editor take
        // their content from it. at(0) throws when there are no modes, which the outer catch
        // reports.
        active_mode = project->modes.at(0);
        if (bars_widget) bars_widget->project = project;
        if (sidebar) sidebar->rebuild_profile_list(*project);
        if (step_list) step_list->refresh_steps(*active_mode);
        if (curve_editor) {
            curve_editor->project = project;
            curve_editor->mode = active_mode;
            curve_editor->redraw();
        }
        handle_timeline_simulation_moved(0);
        // Has a handler of its own, so that a failed selection does not keep the import from being
        // logged and the browser from closing.
        try {
            select_profile(project->modes, 0);
        } catch (const std::exception& e) {
            std::printf("[⚙️ Auto-Trigger Failure] %s\n", e.what());
            std::fflush(stdout);
            if (curve_editor) curve_editor->redraw();
        }
        for (const LogLine& line : out.log) log_message(line.text, line.level);
        // Comes last: an exception in an earlier step skips it, so the browser stays open beside
        // the logged error.
        if (!ui_overlay.is_null()) ui_overlay.destroy();
    } catch (const std::exception& e) {
        std::printf("[❌ Cyberpunk Callback Error] %s\n", e.what());
        std::fflush(stdout);
        log_message(std::string("❌ JSON-Load failed: ") + e.what(), "err");
    }
}

}  // namespace korvelt
