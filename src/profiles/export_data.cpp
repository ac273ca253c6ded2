// The export builder: the document of the profile being edited, with the effect switches
// gathered from their owners.

#include <cstdio>

#include "app/vantor_app.h"
#include "model/profile_document.h"
#include "profiles/window_state.h"

namespace korvelt {

Json VantorApp::build_current_export_data() const {
    std::printf("--- EXPORT BUILDER START ---\n");
    if (active_mode) {
        std::printf("[EXPORT] profile: %s | template: %s | source: %s | steps: %zu\n", active_mode->name.c_str(),
                    active_mode->template_id.value_or("generic").c_str(),
                    active_mode->source_template.value_or("None").c_str(), active_mode->steps.size());
    }
    std::fflush(stdout);
    return build_export_document(active_mode.get(), gather_effect_switches(*this), gather_acclim_values(*this));
}

}  // namespace korvelt
