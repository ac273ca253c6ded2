// SAVE (left click on the toolbar's save button): over the last document after a question
// when it belongs to the edited profile, else a new document named after the profile.

#include <exception>

#include "app/vantor_app.h"
#include "model/profile_save.h"
#include "profiles/window_state.h"

namespace korvelt {

void VantorApp::ZWECK_CYBERPUNK_SAVE_CURRENT() {
    try {
        const DocumentPaths paths = document_paths(*this);
        const SavePlan plan = plan_save(active_mode.get(), paths);
        if (plan.kind == SavePlan::Kind::Refused) {
            show_box(plan.box);
            return;
        }
        if (plan.kind == SavePlan::Kind::Overwrite && !show_box(plan.box)) return;
        const SaveOutcome out =
            perform_save(plan, active_mode.get(), gather_effect_switches(*this), gather_acclim_values(*this), paths);
        show_box(out.box);
    } catch (const std::exception& e) {
        show_box(save_failure_box(e.what()));
    }
}

}  // namespace korvelt
