#pragma once
// What the profile-file commands take from the main window: the effect switches held outside
// the mode, the acclimatization values and the file paths; and the dialog kit's boxes for a
// model outcome.

#include "model/document_outcome.h"
#include "model/profile_document.h"

namespace korvelt {

class VantorApp;

// Right panel flags (false without the panel) and care-engine modules (false without the
// engine or the key).
EffectSwitches gather_effect_switches(const VantorApp& app);
AcclimValues gather_acclim_values(const VantorApp& app);
// The window's presets folder and this run's registry and last-path file.
DocumentPaths document_paths(const VantorApp& app);

// Shows the box of its kind; true only for YES of a question. Kind::None shows nothing.
bool show_box(const BoxMessage& box);

}  // namespace korvelt
