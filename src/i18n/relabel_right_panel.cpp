// The right panel: section titles, the assistant button, fish acclimatization (caption,
// switch, duration box), the weather rows and two template buttons.

#include "i18n/relabel_rules.h"
#include "i18n/relabel_steps.h"
#include "ui/font.h"
#include "util/console.h"
#include "util/convert.h"

namespace korvelt::relabel {

namespace {

// One shared value for the captions, toggles, assistant button and duration box of this panel, so
// a change here alters them together.
const ui::Value BOLD_FONT{"Consolas", 11, "bold"};

// Both branches set the same eight options, so nothing of the previous state's look survives a
// configure. An option added to one branch has to be added to the other as well, or it would stay
// behind after the state changes.
ui::Options acclim_toggle_look(bool active) {
    if (active)
        return {{"text", "🟢 ACTIVE"},      {"fg_color", "#00CC66"},   {"hover_color", "#00DD77"},
                {"border_color", "#00FFCC"}, {"border_width", 1},       {"text_color", "#13131F"},
                {"font", BOLD_FONT},         {"corner_radius", 4}};
    return {{"text", "❌ Inactive"},       {"fg_color", "#2E2E50"}, {"hover_color", "#3A3A60"},
            {"border_color", "#FF4444"},    {"border_width", 1},     {"text_color", "#FF4444"},
            {"font", BOLD_FONT},            {"corner_radius", 4}};
}

// Same rule as above: both states set the same options. The border stays #CCFF00 throughout; the
// caption and its colour, the fill and the hover fill tell on from off.
ui::Options weather_toggle_look(bool on, const LanguageTable& table) {
    if (on)
        return {{"text", table.text(keys::BTN_STATUS_ON)},
                {"fg_color", "#00CC66"},
                {"hover_color", "#00AA55"},
                {"border_color", "#CCFF00"},
                {"border_width", 1},
                {"text_color", "#13131F"},
                {"font", BOLD_FONT},
                {"corner_radius", 4}};
    return {{"text", table.text(keys::BTN_STATUS_OFF)},
            {"fg_color", "#090A10"},
            {"hover_color", "#1F2211"},
            {"border_color", "#CCFF00"},
            {"border_width", 1},
            {"text_color", "#CCFF00"},
            {"font", BOLD_FONT},
            {"corner_radius", 4}};
}

void assistant_button(const RightPanelTargets& panel, const LanguageTable& table) {
    if (panel.open_ai.is_null()) return;
    guarded(nullptr, [&] {
        ui::Button button = panel.open_ai;
        button.configure({{"text", table.text(keys::BTN_LAUNCH_AI)},
                          {"fg_color", "#090A10"},
                          {"hover_color", "#251A11"},
                          {"border_color", "#FF9900"},
                          {"border_width", 1},
                          {"text_color", "#FF9900"},
                          {"font", BOLD_FONT},
                          {"corner_radius", 4}});
        // The last colour repeats the border and caption colour configured above, as the toolbar
        // does with its row colour, so the two have to be changed together.
        ui::bind_border_hover(button, "#FFBB33", "#FF9900");
    });
}

// Treats the caption, the switch and the duration box independently: a null handle skips its own
// part, and an ordinary error in one does not keep the next from running. The box stands last
// because its null check returns from the whole method.
void acclimatization(const RightPanelTargets& panel, const LanguageTable& table) {
    if (!panel.duration_tag.is_null())
        guarded(nullptr, [&] {
            ui::Label(panel.duration_tag).configure({{"text", table.text(keys::LBL_DURATION)}, {"font", BOLD_FONT}});
        });

    if (!panel.acclim_toggle.is_null())
        guarded("❌ ACCLIM BUTTON SYNC ERROR: ", [&] {
            // Printed before the button is touched, so the state used is on the console even when
            // the configure below fails.
            console::line("🔥 BUTTON SYNC: " + std::to_string(panel.identity) +
                          " acclim_active= " + py_bool(panel.acclim_active));
            ui::Button toggle = panel.acclim_toggle;
            toggle.configure(acclim_toggle_look(panel.acclim_active));
            ui::bind_border_hover(toggle);
        });

    if (panel.acclim_days.is_null()) return;
    ui::ComboBox box = panel.acclim_days;
    try {
        // Read before the new list goes in, because the choice is still worded in the old
        // language. With "7 Tage" chosen, duration_to_select finds position 2 and an English list
        // then gives "7 Days".
        const std::string current = box.get();
        const std::vector<std::string> values = table.durations();
        box.configure({{"values", values},
                       {"button_color", "#090A10"},
                       {"button_hover_color", "#111A25"},
                       {"fg_color", "#090A10"},
                       {"border_color", "#00FFCC"},
                       {"border_width", 1},
                       {"text_color", "#00FFCC"},
                       {"dropdown_fg_color", "#090A10"},
                       {"dropdown_text_color", "#00FFCC"},
                       {"dropdown_hover_color", "#111A25"},
                       {"font", BOLD_FONT},
                       {"dropdown_font", {"Consolas", 11}},
                       {"corner_radius", 4}});
        // The new list is already in the box at this point. If it is too short for the position,
        // this throws and the handler below picks the text.
        box.set(duration_to_select(current, values));
    } catch (const std::exception&) {
        // Reached when reading, configuring or selecting fails. The text is one that
        // known_duration_position knows, at position 2, so the next switch can translate it again.
        // Setting it may fail too, hence the guard.
        guarded(nullptr, [&box] { box.set("7 Days"); });
    }
}

void weather(const RightPanelTargets& panel, const LanguageTable& table) {
    // The keys travel as pointers to the shared constants. Both pairs need the same type,
    // otherwise the braced list of the loop would not compile.
    for (const auto& [caption, key] : {std::pair{panel.cloud_drift, &keys::LBL_CLOUD_DRIFT},
                                       std::pair{panel.thunderstorm, &keys::LBL_THUNDERSTORM}}) {
        if (caption.is_null()) continue;
        guarded(nullptr, [&] { ui::Label(caption).configure({{"text", table.text(*key)}, {"font", BOLD_FONT}}); });
    }
    for (const auto& [toggle, on] : {std::pair{panel.clouds_toggle, panel.clouds_active},
                                     std::pair{panel.storm_toggle, panel.storm_active}}) {
        if (toggle.is_null()) continue;
        // One guard per toggle: if the clouds button fails, the storm button is still restyled.
        // The hover binding comes after the look, so it is skipped when the configure fails.
        guarded(nullptr, [&] {
            ui::Button(toggle).configure(weather_toggle_look(on, table));
            ui::bind_border_hover(toggle);
        });
    }
}

// Changes the text alone; colours, font and hover feedback of these two buttons stay as they are.
void templates(const RightPanelTargets& panel, const LanguageTable& table) {
    for (const auto& [button, key] : {std::pair{panel.marine, &keys::BTN_TEMP_MARINE},
                                      std::pair{panel.malawi, &keys::BTN_TEMP_MALAWI}}) {
        if (!button.is_null()) guarded(nullptr, [&] { set_text(button, table.text(*key)); });
    }
}

}  // namespace

void right_panel(const SwitchRun& run) {
    // One snapshot serves the whole stage, so the active flags and handles used below all come
    // from the same moment.
    const std::optional<RightPanelTargets> panel = run.host.right_panel_targets();
    if (!panel) return;
    // The titles have no guard: a failure here ends the switch.
    set_text(panel->ai_header, run.table.text(keys::LBL_AI_TITLE));
    set_text(panel->acclim_header, run.table.text(keys::LBL_ACCLIM_TITLE));
    set_text(panel->weather_header, run.table.text(keys::LBL_WEATHER_TITLE));
    set_text(panel->templates_header, run.table.text(keys::LBL_QUICK_TEMPLATES));

    // Reached only when all four titles went through. From here on the widget work is guarded
    // piece by piece, so an ordinary error costs one widget its update and not the stage.
    assistant_button(*panel, run.table);
    acclimatization(*panel, run.table);
    weather(*panel, run.table);
    templates(*panel, run.table);
}

}  // namespace korvelt::relabel
