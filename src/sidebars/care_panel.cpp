// The right panel's care-module switches and the status block that shows the engine's flags.

#include "sidebars/care_switches.h"
#include "sidebars/right_sidebar.h"

namespace korvelt {

// Both looks set the same six options, so configuring a button with one leaves nothing of the
// other behind.
ui::Options care_switch_look(bool on) {
    if (on)
        return {{"text", "ON"},          {"fg_color", "#00FF66"}, {"hover_color", "#00DD55"},
                {"border_color", "#CCFF00"}, {"border_width", 1},     {"text_color", "#090A10"}};
    return {{"text", "OFF"},         {"fg_color", "#090A10"}, {"hover_color", "#1F2211"},
            {"border_color", "#CCFF00"}, {"border_width", 1},     {"text_color", "#CCFF00"}};
}

// Redraws from the engine's flags and changes none of them, so the toggles call it after their
// flip. Without an engine the block keeps its last text.
void RightProControlSidebar::update_bio_engine_status() {
    VerdigoEngine* engine = app.care_engine();
    if (!engine) return;
    const CareModules& m = engine->modules;
    const auto show = [](ui::Label& label, CareLine line, bool on, ui::Button* button) {
        label.configure({{"text", care_status_line(line, on)}});
        // Acclimation passes nullptr because it has a line but no switch here; a button not built
        // yet is skipped as well.
        if (button && !button->is_null()) button->configure(care_switch_look(on));
    };
    show(lbl_moon, CareLine::MOON, m.moon_cycle, &btn_moon_toggle);
    show(lbl_season, CareLine::SEASON, m.seasonal_light, &btn_seasonal_toggle);
    // A module flag that has not been set yet reads as OFF.
    show(lbl_algae, CareLine::ALGAE, m.algae_guard.value_or(false), &btn_algae_toggle);
    show(lbl_acclimation, CareLine::ACCLIMATION, m.fish_acclimation.value_or(false), nullptr);
}

void RightProControlSidebar::toggle_algae_guard() {
    VerdigoEngine* engine = app.care_engine();
    if (!engine) return;
    // The flip returns the new state, which picks the log line below. The engine's own on/off flag
    // is not passed, so this click cannot start or stop it.
    const bool on = flip_algae_guard(engine->modules);
    update_bio_engine_status();
    app.log_message(algae_guard_log_line(on), "ok");
}

void RightProControlSidebar::toggle_moon_cycle() {
    VerdigoEngine* engine = app.care_engine();
    if (!engine) return;
    // Takes the engine's flag by reference: switching the moon cycle on also enables the engine,
    // and switching it off may disable it.
    flip_moon_cycle(engine->modules, engine->enabled);
    update_bio_engine_status();
}

void RightProControlSidebar::toggle_seasonal_light() {
    VerdigoEngine* engine = app.care_engine();
    if (!engine) return;
    flip_seasonal_light(engine->modules, engine->enabled);
    update_bio_engine_status();

    // From the first click on, the two boxes explain themselves on hover (bound once, so one
    // tooltip shows however often the switch is clicked).
    if (!box_hover_help_) {
        // The flag is checked and set on the GUI path of the click, so later clicks skip both
        // bindings.
        box_hover_help_ = true;
        ui::bind_tooltip(acclim_frame, app.tooltips(), [] {
            return std::string("Protects new fish/corals from light shock:\n"
                               "Gradually dims the schedule over selected days.");
        });
        ui::bind_tooltip(weather_frame, app.tooltips(), [] {
            return std::string("Injects live weather effects to hardware:\n"
                               "Random cloud shades during day & lightning at night.");
        });
    }
    // Runs on each click, not just the first: rows 9 and 10 keep their natural height and row 11
    // takes the spare space.
    frame.grid_rowconfigure(9, {{"weight", 0}});
    frame.grid_rowconfigure(10, {{"weight", 0}});
    frame.grid_rowconfigure(11, {{"weight", 1}});
}

}  // namespace korvelt
