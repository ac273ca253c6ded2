#include "sidebars/right_sidebar.h"

#include <cstdio>

#include "ui/palette.h"

namespace korvelt {

RightProControlSidebar::RightProControlSidebar(RightSidebarHost& owner, const ui::Widget& master) : app(owner) {
    frame = ui::Frame(master, {{"fg_color", BG_PANEL}, {"corner_radius", 12}, {"width", 270}});
    ui::Label(frame, {{"text", "ACCLIMATIZATION"}, {"text_color", FG_MUTED}, {"font", {"Consolas", 10, "bold"}}})
        .pack({{"anchor", "w"}, {"padx", 12}, {"pady", {12, 2}}});
    acclim_days_cb = ui::ComboBox(frame, {{"values", ui::StringList{"3 Days", "5 Days", "7 Days", "14 Days"}},
                                          {"font", {"Consolas", 11}}});
    acclim_days_cb.set("7 Days");
    acclim_days_cb.pack({{"fill", "x"}, {"padx", 12}});

    ui::Label(frame, {{"text", "VERDIGO CARE ENGINE"}, {"text_color", FG_MUTED}, {"font", {"Consolas", 10, "bold"}}})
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

}  // namespace korvelt
