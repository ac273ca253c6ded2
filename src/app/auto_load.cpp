// The start-up restore: the registered profile documents come back as profile slots.

#include <cmath>

#include "app/slot_restore.h"
#include "app/vantor_app.h"
#include "editor/day_schedule_editor.h"
#include "sidebars/mode_sidebar.h"
#include "sidebars/right_sidebar.h"
#include "simulation/verdigo_engine.h"
#include "slots/channel_bars.h"
#include "slots/step_list.h"
#include "util/console.h"
#include "util/clock.h"
#include "util/convert.h"
#include "util/paths.h"

namespace korvelt {

namespace {

void print(const std::string& line) { console::line(line); }

// The whole-number part of a day count, as the duration box shows it: 7.0 gives "7 Days".
std::string days_text(const Json& days) {
    // A fraction is dropped, so 7.5 also reads "7 Days"; a value without a whole-number part is
    // shown as number_text writes it.
    const auto whole = py_int(days);
    return (whole ? std::to_string(*whole) : number_text(days)) + " Days";
}

}  // namespace

// Restores the state first and leaves drawing to _delayed_kaltstart_rendering, scheduled at the
// end. An exception stops the remaining restore steps, but the timer is still set because it
// stands outside the try block.
void VantorApp::_auto_load_at_start() {
    RestoreResult restored = restore_registered_slots(app_paths().autoload_slots_path, unix_time_now(), print);
    // Kept for later: the delayed rendering writes these lines to the window's log.
    restore_log_ = restored.log_lines;
    // A project with nothing registered counts as success; with three registered and none loaded
    // the flag is false, and the closing log line becomes a warning.
    restore_loaded_anything_ = restored.project && (restored.loaded > 0 || restored.registered == 0);
    try {
        if (right_sidebar) {
            if (restored.clouds_active) right_sidebar->clouds_active = *restored.clouds_active;
            if (restored.storm_active) right_sidebar->storm_active = *restored.storm_active;
        }
        // These general values come first, because an acclimating first profile may replace them
        // below.
        if (restored.acclim_total_days) acclim_total_days = *restored.acclim_total_days;
        if (restored.acclim_start_time) acclim_start_time = *restored.acclim_start_time;

        if (restored.project) {
            // The widgets receive the same project pointer, so they and the window work on one
            // project.
            project = restored.project;
            if (bars_widget) bars_widget->project = project;
            if (curve_editor) curve_editor->project = project;
            active_slot_idx = 0;
            // front() needs at least one mode in the restored project.
            active_mode = project->modes.front();
            print("AUTOLOAD: active profile " + active_mode->name);

            CareModules& modules = verdigo->modules;
            // A switch the profile does not state becomes false, so each of these four modules
            // holds a value; the dereference of fish_acclimation below relies on that.
            modules.moon_cycle = active_mode->moon.value_or(false);
            modules.seasonal_light = active_mode->seasonal.value_or(false);
            modules.algae_guard = active_mode->algae_guard.value_or(false);
            modules.fish_acclimation = active_mode->acclimation.value_or(false);
            const bool acclimating = *modules.fish_acclimation;
            if (right_sidebar) {
                // Set directly, not through toggle_acclimatization_mode, which would restart the
                // ramp at the current time.
                right_sidebar->acclim_active = acclimating;
                // A ramp under way goes on where it stood, with the first profile's own values.
                const ResumedRamp resumed = resumed_ramp(*active_mode, unix_time_now());
                // Has to precede the next line, which writes the day count into the duration box.
                if (acclimating && resumed.days) acclim_total_days = *resumed.days;
                right_sidebar->acclim_days_cb.set(days_text(acclim_total_days));
                if (acclimating) {
                    // With no day count in the profile, the number is read back from the box: "7
                    // Days" is cut at the space to "7" and gives 7.0. Text that std::stod rejects
                    // falls back to 7.0.
                    if (!resumed.days) {
                        const std::string text = right_sidebar->acclim_days_cb.get();
                        try {
                            acclim_total_days = std::stod(text.substr(0, text.find(' ')));
                        } catch (const std::exception&) {
                            acclim_total_days = 7.0;
                        }
                    }
                    acclim_start_time = resumed.start_time;
                }
            }
            // Its own try block, so a failed status refresh does not keep the profile list from
            // being rebuilt.
            try {
                if (right_sidebar) right_sidebar->update_bio_engine_status();
            } catch (const std::exception& e) {
                print(std::string("AUTOLOAD: care status refresh failed: ") + e.what());
            }
            if (sidebar) sidebar->rebuild_profile_list(*project);
            print("AUTOLOAD: start-up restore finished");
        }
    } catch (const std::exception& e) {
        print(std::string("Autoload Error: ") + e.what());
    }
    tk::after(200, [this] { _delayed_kaltstart_rendering(); });
    _show_play_button_idle();
}

// Selecting the profile and showing it are guarded separately: if the first throws, the second is
// still tried, and the log lines follow either way.
void VantorApp::_delayed_kaltstart_rendering() {
    print("AUTOLOAD: rendering the first profile");
    try {
        select_profile(project->modes, 0);
    } catch (const std::exception& e) {
        print(std::string("[❌ Kaltstart RAM-Weichen Fehler] ") + e.what());
    }
    try {
        _show_active_mode();
        if (sidebar) sidebar->show_slot_command_labels();
    } catch (const std::exception& e) {
        print(std::string("[⚠️ Kaltstart-Force Error] ") + e.what());
    }
    for (const auto& [line, level] : restore_log_) log_message(line, level);
    if (restore_loaded_anything_)
        log_message("✓ Autoload: '" + active_mode->name + "' loaded and linked.", "ok");
    else
        log_message("⚠ Autoload: none of the registered profiles could be loaded.", "warn");
}

}  // namespace korvelt
