#pragma once
// The right control panel: fish acclimatization, weather switches and the care-engine modules.

#include "simulation/verdigo_engine.h"
#include "ui/button.h"
#include "ui/combo_box.h"
#include "ui/frame.h"
#include "ui/label.h"

namespace korvelt {

// What the right panel asks of the studio.
class RightSidebarHost {
public:
    virtual ~RightSidebarHost() = default;
    // The care engine's module switches.
    virtual const CareModules& care_modules() const = 0;
    // The three switches' commands.
    virtual void toggle_acclimatization_mode() = 0;
    virtual void toggle_clouds_simulation() = 0;
    virtual void toggle_storm_simulation() = 0;
    // The live-weather button's command: starts one weather run and returns at once.
    virtual void sync_with_tropical_weather() = 0;
};

class RightProControlSidebar {
public:
    RightProControlSidebar(RightSidebarHost& app, const ui::Widget& master);

    // Shows each care module of the engine as ON or OFF.
    void update_bio_engine_status();
    // The switches' looks for their state.
    void show_acclimatization(bool on);
    void show_clouds(bool on);
    void show_storm(bool on);

    RightSidebarHost& app;
    ui::Frame frame;
    bool clouds_active = false;
    bool storm_active = false;
    bool acclim_active = false;
    ui::ComboBox acclim_days_cb;
    ui::Button btn_acclim_toggle, btn_clouds_toggle, btn_storm_toggle, btn_weather_sync;
    ui::Label lbl_moon, lbl_seasonal, lbl_algae, lbl_fish;
};

}  // namespace korvelt
