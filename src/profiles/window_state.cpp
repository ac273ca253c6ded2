/*
 * Collects from the main window what a document stores beside the mode, and the paths it is
 * written to. The gather functions only read the window and return plain values, so a result is a
 * snapshot that later changes in the panels do not reach.
 */
#include "profiles/window_state.h"

#include "app/paths.h"
#include "app/vantor_app.h"
#include "dialogs/messagebox.h"
#include "sidebars/right_sidebar.h"
#include "simulation/verdigo_engine.h"

namespace korvelt {

EffectSwitches gather_effect_switches(const VantorApp& app) {
    EffectSwitches s;
    // Either source may be absent; its switches then keep the defaults of EffectSwitches.
    if (app.right_sidebar) {
        s.cloud_drift = app.right_sidebar->clouds_active;
        s.thunderstorm = app.right_sidebar->storm_active;
    }
    if (app.verdigo) {
        const CareModules& m = app.verdigo->modules;
        s.moon = m.moon_cycle;
        // This module and algae_guard are optional values, and an unset one counts as off.
        s.acclimation = m.fish_acclimation.value_or(false);
        s.seasonal = m.seasonal_light;
        s.algae_guard = m.algae_guard.value_or(false);
    }
    return s;
}

AcclimValues gather_acclim_values(const VantorApp& app) {
    return AcclimValues{app.acclim_total_days, app.acclim_start_time};
}

DocumentPaths document_paths(const VantorApp& app) {
    // Filled by position: presets folder, registry, last-path file. The order has to follow the
    // fields of DocumentPaths.
    return DocumentPaths{app.presets_dir, app_paths().autoload_slots_path, app_paths().last_path_file};
}

bool show_box(const BoxMessage& box) {
    switch (box.kind) {
        case BoxMessage::Kind::Info:
            dialogs::showinfo(box.title, box.text);
            return false;
        case BoxMessage::Kind::Warning:
            dialogs::showwarning(box.title, box.text);
            return false;
        case BoxMessage::Kind::Error:
            dialogs::showerror(box.title, box.text);
            return false;
        case BoxMessage::Kind::Question:
            return dialogs::askyesno(box.title, box.text);
        case BoxMessage::Kind::None:
            break;
    }
    return false;
}

}  // namespace korvelt
