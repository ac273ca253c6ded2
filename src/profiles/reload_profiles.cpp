// The reload of the registered profiles: a new project from the registry, installed only
// when it holds a profile, and its first slot shown.

#include <cstdio>
#include <exception>

#include "app/paths.h"
#include "app/vantor_app.h"
#include "editor/day_schedule_editor.h"
#include "model/profile_reload.h"
#include "slots/channel_bars.h"

namespace korvelt {

ModePtr VantorApp::load_mode_from_json(const Json& document) { return korvelt::load_mode_from_json(document); }

void VantorApp::reload_autoload_profiles() {
    const ReloadOutcome out = korvelt::reload_autoload_profiles(app_paths().autoload_slots_path);
    if (!out.project) return;
    try {
        project = out.project;
        if (bars_widget) bars_widget->project = project;
        if (curve_editor) curve_editor->project = project;
        // So that edits and saves never go to a profile outside the project.
        select_profile(project->modes, 0);
    } catch (const std::exception& e) {
        std::printf("❌ AUTOLOAD RELOAD ERROR: %s\n", e.what());
        std::fflush(stdout);
    }
}

}  // namespace korvelt
