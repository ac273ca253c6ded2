#pragma once
// What the configurator's apply does to the profiles and the main window: the target's new
// day, its switches carried to every profile of its name and to the editor's, the views
// refreshed and the peaks sent to the controller at once.

#include <string>

#include "templates/preset_matrix.h"
#include "templates/templates_host.h"

namespace korvelt {

struct ProfileSwitches {
    bool fade = false;     // smooth fading between steps
    bool weather = false;  // real-time weather sync
};

// `step_fade` is each new step's fade flag; `switches` are the profile's. The target need
// not be in the project any more.
void apply_preset_matrix(TemplatesHost& host, const ModePtr& target, const std::string& template_key,
                         const PresetMatrix& matrix, bool step_fade, ProfileSwitches switches);

}  // namespace korvelt
