// The right panel's cloud and storm switches and the care engine's algae guard.

#include "app/vantor_app.h"
#include "editor/day_schedule_editor.h"
#include "model/channels.h"
#include "sidebars/mode_sidebar.h"
#include "sidebars/right_sidebar.h"
#include "simulation/playback.h"
#include "simulation/profile_effects.h"
#include "slots/step_list.h"
#include "util/random.h"

namespace korvelt {

// The panel's flag holds the state; without a panel the call does nothing.
void VantorApp::toggle_clouds_simulation() {
    if (!right_sidebar) return;
    const bool on = right_sidebar->clouds_active = !right_sidebar->clouds_active;
    right_sidebar->show_clouds(on);
    log_message(on ? "[BC🌦️ PRO] Random cloud drift during daytime activated." : "[🌦️ PRO] Cloud simulation stopped.",
                "info");
    if (sidebar && active_mode)
        sidebar->set_effect_step_count(active_mode->steps.size() + (on ? 1 : 0) + (right_sidebar->storm_active ? 1 : 0));
}

void VantorApp::toggle_storm_simulation() {
    if (!right_sidebar) return;
    const bool on = right_sidebar->storm_active = !right_sidebar->storm_active;
    // One pointer for the whole call, so placing, removing and refreshing all concern the same
    // profile.
    const ModePtr mode = active_mode;
    if (on) {
        right_sidebar->show_storm(true);
        const int minute = random_int(STORM_EARLIEST_MINUTE, STORM_LATEST_MINUTE);
        const std::string at = clock_text(minute);
        log_message("[🌦️ PRO] Thunderstorm armed! Generated random weather window at " + at + ".", "info");
        // Empty means no profile was active, as distinct from a placement that was refused.
        const std::optional<StormPlacement> placed =
            mode ? std::optional(place_storm_step(*mode, minute)) : std::nullopt;
        // An empty optional compares unequal to Placed, so the case without a profile also lands
        // in the else branch. The minute is remembered only after a successful placement, since
        // switching off passes it to remove_storm_steps.
        if (placed == StormPlacement::Placed) {
            current_random_storm_time = minute;
        } else {
            // The empty case is tested first; what remains after MinuteTaken is reported as a full
            // profile.
            const std::string why = !placed ? "no profile is active"
                                    : placed == StormPlacement::MinuteTaken
                                        ? "a step already sits at " + at
                                        : "the profile already has " + std::to_string(MAX_STEPS) + " steps";
            log_message("⚠️ No storm step placed: " + why + ".", "warn");
        }
    } else {
        right_sidebar->show_storm(false);
        log_message("[🌦️ PRO] Thunderstorm simulation deactivated. Restoring normal light curve.", "info");
        if (mode) remove_storm_steps(*mode, current_random_storm_time);
    }

    // Runs after the step was placed or removed, so the list shows the changed profile.
    if (step_list && mode) step_list->refresh_steps(mode);
    if (curve_editor) {
        curve_editor->project = project;
        curve_editor->redraw();
    }
    // Clouds count as one extra step: a profile holding 5 steps shows 6 while they are on.
    if (sidebar && mode) sidebar->set_effect_step_count(mode->steps.size() + (right_sidebar->clouds_active ? 1 : 0));
    // Switching on moves the simulation to the remembered storm minute, or to the default when
    // none has been remembered; switching off moves it to minute 0.
    handle_timeline_simulation_moved(on ? current_random_storm_time.value_or(STORM_DEFAULT_MINUTE) : 0);
}

// The log line appears only when cap_blue_channel reports true, while the curve is redrawn in
// either case. Without an active profile nothing happens.
void VantorApp::apply_algae_guard() {
    if (!active_mode) return;
    if (cap_blue_channel(*active_mode)) log_message("🌿 Algae Guard: UV/RoyalBlue begrenzt", "info");
    if (curve_editor) curve_editor->redraw();
}

}  // namespace korvelt
