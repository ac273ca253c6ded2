#include "app/host_link.h"

#include <algorithm>
#include <stdexcept>

#include "util/paths.h"

namespace korvelt {

// The right panel's flags (false without the panel) and the care engine's modules (false
// without the engine or the key).
EffectSwitches VantorApp::HostLink::effect_switches() const {
    EffectSwitches s;
    if (app_.right_sidebar) {
        s.cloud_drift = app_.right_sidebar->clouds_active;
        s.thunderstorm = app_.right_sidebar->storm_active;
    }
    if (app_.verdigo) {
        const CareModules& m = app_.verdigo->modules;
        s.moon = m.moon_cycle;
        s.acclimation = m.fish_acclimation.value_or(false);
        s.seasonal = m.seasonal_light;
        s.algae_guard = m.algae_guard.value_or(false);
    }
    return s;
}

DocumentPaths VantorApp::HostLink::document_paths() const {
    return DocumentPaths{app_.presets_dir, app_paths().autoload_slots_path, app_paths().last_path_file};
}

void VantorApp::HostLink::show_saved_profile() {
    const auto& modes = app_.project->modes;
    const auto it = std::find(modes.begin(), modes.end(), app_.active_mode);
    if (it == modes.end()) throw std::runtime_error("the saved profile is not a slot of the project");
    app_.select_profile(modes, static_cast<size_t>(it - modes.begin()));  // rebuilds the slot list too
}

}  // namespace korvelt
