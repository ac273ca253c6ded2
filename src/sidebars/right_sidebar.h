#pragma once
// The right control panel: weather switches, acclimatization and the care-engine modules.

#include "simulation/verdigo_engine.h"
#include "ui/combo_box.h"
#include "ui/frame.h"
#include "ui/label.h"

namespace korvelt {

// What the right panel reads of the studio.
class RightSidebarHost {
public:
    virtual ~RightSidebarHost() = default;
    // The care engine's module switches.
    virtual const CareModules& care_modules() const = 0;
};

class RightProControlSidebar {
public:
    RightProControlSidebar(RightSidebarHost& app, const ui::Widget& master);

    // Shows each care module of the engine as ON or OFF.
    void update_bio_engine_status();

    RightSidebarHost& app;
    ui::Frame frame;
    bool clouds_active = false;
    bool storm_active = false;
    bool acclim_active = false;
    ui::ComboBox acclim_days_cb;
    ui::Label lbl_moon, lbl_seasonal, lbl_algae, lbl_fish;
};

}  // namespace korvelt
