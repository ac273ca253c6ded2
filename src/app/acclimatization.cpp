// Fish acclimatization: the switch in the right panel and the ramp the display applies.

#include <cstdio>

#include "app/vantor_app.h"
#include "editor/day_schedule_editor.h"
#include "sidebars/right_sidebar.h"
#include "simulation/acclimatization.h"
#include "simulation/verdigo_engine.h"
#include "util/console.h"

namespace korvelt {

namespace {

// Null gives "no engine"; otherwise the module summary is followed by the object's address, so
// console lines show whether two traces speak of the same engine.
std::string engine_state(const VerdigoEngine* engine) {
    if (!engine) return "no engine";
    char id[48];
    std::snprintf(id, sizeof id, " VerdigoEngine@%p", static_cast<const void*>(engine));
    return engine->modules.describe() + id;
}

}  // namespace

// The panel's flag is the one flipped and the window's copy is then read from it, so both agree
// afterwards. Without a panel or its toggle button only the first console line is printed and no
// state changes.
void VantorApp::toggle_acclimatization_mode() {
    console::line("FISH: " + engine_state(verdigo.get()));
    if (!right_sidebar || right_sidebar->btn_acclim_toggle.is_null()) return;
    right_sidebar->acclim_active = !right_sidebar->acclim_active;
    acclim_active = right_sidebar->acclim_active;

    console::line("DEBUG BEFORE FISH: " + engine_state(verdigo.get()));
    if (verdigo) {
        verdigo->modules.fish_acclimation = acclim_active;
        console::line("DEBUG AFTER FISH: " + engine_state(verdigo.get()));
    }
    right_sidebar->update_bio_engine_status();

    right_sidebar->show_acclimatization(acclim_active);
    if (acclim_active) {
        const std::string days_str = right_sidebar->acclim_days_cb.get();
        log_message("[🐠 PRO] Acclimatization mode for " + days_str + " started! Light is reduced.", "warn");
        // The ramp is measured from this moment, so switching off and on again starts it anew.
        acclim_start_time = wall_clock();
        // Only a finite count: it is written into profile documents.
        acclim_total_days = acclimation_days_at_switch_on(days_str);
    } else {
        log_message("[🐠 PRO] Acclimatization mode stopped. Full lighting power restored.", "info");
    }
    if (curve_editor) curve_editor->redraw();
}

// Levels come back unchanged while the mode is off, when the ramp is over or unreadable, and after
// any standard exception; only a Dimmed ramp replaces them.
std::vector<double> VantorApp::get_acclimatized_brightness(const std::vector<double>& levels) {
    if (!right_sidebar || !right_sidebar->acclim_active) return levels;
    try {
        const double now = wall_clock();
        // A start that is not a number counts as now, which puts the ramp at zero elapsed time.
        const double start = acclim_start_time.is_number() ? acclim_start_time.get<double>() : now;
        AcclimRamp ramp = acclimatization_ramp(levels, right_sidebar->acclim_days_cb.get(), start, now);
        switch (ramp.kind) {
            case AcclimRamp::Dimmed:
                return std::move(ramp.levels);
            case AcclimRamp::Over:
                // A brightness query can therefore change state, write to the log and redraw the
                // curve editor. The flag is cleared before that redraw, so a query made during it
                // returns at the first test.
                toggle_acclimatization_mode();  // the flag is on: this switches it off
                return levels;
            case AcclimRamp::Unreadable:
                return levels;
        }
    } catch (const std::exception&) {
    }
    return levels;
}

}  // namespace korvelt
