#include "sidebars/right_sidebar.h"

#include "ui/palette.h"

namespace korvelt {

namespace {

// The off look that the cloud and storm switches share once they have been pressed.
const ui::Options SWITCH_OFF_LOOK{{"text", "OFF"},         {"fg_color", "#090A10"},  {"border_color", "#CCFF00"},
                                  {"border_width", 1},     {"text_color", "#CCFF00"}, {"hover_color", "#1F2211"}};

ui::Frame effect_box(const ui::Frame& panel, const char* heading, const char* colour) {
    ui::Frame box(panel, {{"fg_color", "#18182B"}, {"corner_radius", 6}});
    box.pack({{"fill", "x"}, {"padx", 12}, {"pady", {12, 0}}});
    ui::Label(box, {{"text", heading}, {"text_color", colour}, {"font", {"Consolas", 10, "bold"}}})
        .pack({{"anchor", "w"}, {"padx", 10}, {"pady", {6, 0}}});
    return box;
}

ui::Frame box_row(const ui::Frame& box, ui::Value pady) {
    ui::Frame row(box, {{"fg_color", "transparent"}});
    row.pack({{"fill", "x"}, {"padx", 10}, {"pady", std::move(pady)}});
    return row;
}

ui::Button switch_button(const ui::Frame& row, const char* caption, ui::Command command) {
    ui::Label(row, {{"text", caption}, {"text_color", "#E8E8F0"}, {"font", {"Consolas", 11}}}).pack({{"side", "left"}});
    ui::Button b(row, {{"text", "OFF"},
                       {"fg_color", "#2E2E50"},
                       {"text_color", "#FF4444"},
                       {"width", 80},
                       {"height", 22},
                       {"font", {"Consolas", 10, "bold"}},
                       {"command", std::move(command)}});
    b.pack({{"side", "right"}});
    return b;
}

}  // namespace

RightProControlSidebar::RightProControlSidebar(RightSidebarHost& owner, const ui::Widget& master) : app(owner) {
    frame = ui::Frame(master, {{"fg_color", BG_PANEL}, {"corner_radius", 12}, {"width", 270}});

    ui::Frame acclim_frame = effect_box(frame, "🐠 FISH ACCLIMATIZATION (PRO)", "#FFBB22");
    ui::Frame duration_row = box_row(acclim_frame, 2);
    ui::Label(duration_row, {{"text", "Duration:"}, {"text_color", FG_MUTED}, {"font", {"Consolas", 10}}})
        .pack({{"side", "left"}});
    acclim_days_cb = ui::ComboBox(duration_row, {{"values", ui::StringList{"3 Days", "5 Days", "7 Days", "14 Days"}},
                                                 {"width", 80},
                                                 {"height", 22},
                                                 {"font", {"Consolas", 10}}});
    acclim_days_cb.set("7 Days");
    acclim_days_cb.pack({{"side", "left"}, {"padx", 5}});
    acclim_active = false;
    btn_acclim_toggle = ui::Button(duration_row, {{"text", "❌ Inactive"},
                                                  {"fg_color", "#2E2E50"},
                                                  {"text_color", "#FF4444"},
                                                  {"width", 90},
                                                  {"height", 22},
                                                  {"font", {"Consolas", 10, "bold"}},
                                                  {"command", [this] { app.toggle_acclimatization_mode(); }}});
    btn_acclim_toggle.pack({{"side", "right"}});

    ui::Frame weather_frame = effect_box(frame, "🌦️ WEATHER SIMULATION (PRO)", "#3399FF");
    clouds_active = false;
    btn_clouds_toggle = switch_button(box_row(weather_frame, 4), "☁️ Cloud Drift:", [this] {
        app.toggle_clouds_simulation();
    });
    storm_active = false;
    btn_storm_toggle = switch_button(box_row(weather_frame, ui::Value(2, 6)), "⚡ Thunderstorm:", [this] {
        app.toggle_storm_simulation();
    });

    ui::Label(frame, {{"text", "🌿 QUICK TEMPLATES & LIVE ENGINES (PRO)"},
                      {"text_color", "#00CC66"},
                      {"font", {"Consolas", 10, "bold"}}})
        .pack({{"anchor", "w"}, {"padx", 12}, {"pady", {14, 0}}});
    ui::Frame template_box(frame, {{"fg_color", "#090A10"},
                                   {"border_color", "#1F2235"},
                                   {"border_width", 1},
                                   {"corner_radius", 6}});
    template_box.pack({{"fill", "x"}, {"padx", 8}, {"pady", {2, 0}}});
    btn_weather_sync = ui::Button(template_box, {{"text", "🌦️ Live Biotope Weather Sync"},
                                                 {"fg_color", "#090A10"},
                                                 {"hover_color", "#111A25"},
                                                 {"border_color", "#00FFCC"},
                                                 {"border_width", 1},
                                                 {"text_color", "#00FFCC"},
                                                 {"font", {"Consolas", 10, "bold"}},
                                                 {"height", 22},
                                                 {"corner_radius", 4},
                                                 {"command", [this] { app.sync_with_tropical_weather(); }}});
    btn_weather_sync.pack({{"fill", "x"}, {"padx", 6}, {"pady", {4, 12}}});

    ui::Label(frame, {{"text", "🧬 SMART BIO ENGINE"}, {"text_color", "#55FFAA"}, {"font", {"Consolas", 10, "bold"}}})
        .pack({{"anchor", "w"}, {"padx", 12}, {"pady", {16, 2}}});
    for (ui::Label* l : {&lbl_moon, &lbl_seasonal, &lbl_algae, &lbl_fish}) {
        *l = ui::Label(frame, {{"text", ""}, {"text_color", FG_MAIN}, {"font", {"Consolas", 10}}, {"anchor", "w"}});
        l->pack({{"fill", "x"}, {"padx", 12}});
    }
    update_bio_engine_status();
}

void RightProControlSidebar::update_bio_engine_status() {
    const CareModules& m = app.care_modules();
    auto line = [](ui::Label& label, const char* text, bool on) {
        label.configure({{"text", std::string(text) + (on ? "ON" : "OFF")}, {"text_color", on ? FG_ACCENT : FG_MUTED}});
    };
    line(lbl_moon, "🌙 Moon Cycle ........ ", m.moon_cycle);
    line(lbl_seasonal, "☀ Seasonal Light ... ", m.seasonal_light);
    line(lbl_algae, "🌿 Algae Guard ...... ", m.algae_guard.value_or(false));
    line(lbl_fish, "🐟 Fish Acclimation . ", m.fish_acclimation.value_or(false));
}

void RightProControlSidebar::show_acclimatization(bool on) {
    if (on)
        btn_acclim_toggle.configure({{"text", "🟢 ACTIVE"}, {"fg_color", "#00CC66"}, {"text_color", "#13131F"}});
    else
        btn_acclim_toggle.configure({{"text", "❌ Inactive"}, {"fg_color", "#2E2E50"}, {"text_color", "#FF4444"}});
}

void RightProControlSidebar::show_clouds(bool on) {
    if (on)
        btn_clouds_toggle.configure({{"text", "ON"},
                                     {"fg_color", "#00FF66"},
                                     {"border_color", "#CCFF00"},
                                     {"border_width", 1},
                                     {"text_color", "#090A10"},
                                     {"hover_color", "#111F15"}});
    else
        btn_clouds_toggle.configure(SWITCH_OFF_LOOK);
}

void RightProControlSidebar::show_storm(bool on) {
    // The on look keeps the border and hover colours the button had.
    if (on)
        btn_storm_toggle.configure({{"text", "ON"}, {"fg_color", "#00CC66"}, {"text_color", "#13131F"}});
    else
        btn_storm_toggle.configure(SWITCH_OFF_LOOK);
}

}  // namespace korvelt
