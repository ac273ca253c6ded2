// After every edit of the day editor: the live autosave, the step list and the slot's mark.

#include "app/vantor_app.h"
#include "documents/autosave.h"
#include "sidebars/mode_sidebar.h"
#include "slots/step_list.h"

namespace korvelt {

namespace {

// The profile the editor edits: the active one, else the project's current one.
ModePtr edited_profile(const ModePtr& active, const ProjectPtr& project) {
    if (active || !project) return active;
    try {
        return project->mode();
    } catch (const std::exception&) {
        return nullptr;  // a project without profiles
    }
}

}  // namespace

void VantorApp::handle_editor_data_mutated() {
    write_autosave(edited_profile(active_mode, project).get());
    if (!active_mode) return;
    active_mode->steps_edited();
    if (step_list) step_list->refresh_soon(active_mode);
    if (sidebar) sidebar->set_step_count(active_mode->steps.size());
}

}  // namespace korvelt
