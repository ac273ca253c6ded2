#pragma once
// The right control panel: weather switches, acclimatization and the care-engine modules.

#include "ui/combo_box.h"
#include "ui/frame.h"
#include "ui/label.h"

namespace korvelt {

class VantorApp;

class RightProControlSidebar {
public:
    RightProControlSidebar(VantorApp& app, const ui::Widget& master);

    // Shows each care module of the engine as ON or OFF.
    void update_bio_engine_status();

    VantorApp& app;
    ui::Frame frame;
    bool clouds_active = false;
    bool storm_active = false;
    bool acclim_active = false;
    ui::ComboBox acclim_days_cb;
    ui::Label lbl_moon, lbl_seasonal, lbl_algae, lbl_fish;
};

}  // namespace korvelt
