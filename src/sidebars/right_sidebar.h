#pragma once
// The right control panel: the assistant launcher, fish acclimatization, the weather and
// care-module switches, the live-weather and biotope template buttons and the care engine's
// status block. It owns the acclimatization, cloud and storm flags.

#include <optional>
#include <string>

#include "model/mode.h"
#include "simulation/verdigo_engine.h"
#include "ui/button.h"
#include "ui/combo_box.h"
#include "ui/frame.h"
#include "ui/hover.h"
#include "ui/label.h"

namespace korvelt {

// What the right panel asks of the studio (GUI thread).
class RightSidebarHost {
public:
    virtual ~RightSidebarHost() = default;
    virtual TooltipService& tooltips() = 0;
    // The window's tooltip text under a key; empty while there is none.
    virtual std::string tooltip_text(const std::string& key) const = 0;
    virtual void log_message(const std::string& message, const std::string& level) = 0;
    // The care engine, or null without one.
    virtual VerdigoEngine* care_engine() = 0;

    virtual void open_ai_prompt_dialog() = 0;
    virtual void toggle_acclimatization_mode() = 0;
    virtual void toggle_clouds_simulation() = 0;
    virtual void toggle_storm_simulation() = 0;
    // Starts one weather run and returns at once.
    virtual void sync_with_tropical_weather() = 0;
    // A template button's left click, and its right click: the configurator for the biotope.
    virtual void apply_quick_template(const std::string& key) = 0;
    virtual void open_template_config_popup(const std::string& key) = 0;

    // The panel's own upload: whether a project is loaded, the mode being edited, and the
    // address board discovery found (none before it found one).
    virtual bool has_project() const = 0;
    virtual ModePtr active_mode() const = 0;
    virtual std::optional<std::string> controller_ip() const = 0;
};

// The six options a care switch shows its state with; the cloud and storm switches share the
// off look once they have been pressed.
ui::Options care_switch_look(bool on);

class RightProControlSidebar {
public:
    RightProControlSidebar(RightSidebarHost& app, const ui::Widget& master);

    // The care switches (sidebars/care_panel.cpp): each flips its module, then the four
    // status lines and three switches show the engine's flags.
    void toggle_algae_guard();
    void toggle_moon_cycle();
    void toggle_seasonal_light();
    void update_bio_engine_status();

    // The active profile's steps as a bare array straight to the board (sidebars/panel_upload.cpp);
    // the request waits with the window answering, and a press meanwhile logs a warn line.
    void execute_hardware_upload();

    // The acclimatization, cloud and storm switches' looks for their state.
    void show_acclimatization(bool on);
    void show_clouds(bool on);
    void show_storm(bool on);

    RightSidebarHost& app;
    ui::Frame frame;
    bool acclim_active = false;
    bool clouds_active = false;
    bool storm_active = false;

    ui::Label lbl_ai_header;
    ui::Button btn_open_ai;
    ui::Frame acclim_frame;
    ui::Label lbl_acclim_header, lbl_duration_tag;
    ui::ComboBox acclim_days_cb;
    ui::Button btn_acclim_toggle;
    ui::Frame weather_frame;
    ui::Label lbl_weather_header;
    ui::Label lbl_cloud_drift, lbl_thunderstorm, lbl_algae_guard, lbl_moon_cycle, lbl_seasonal_light;
    ui::Button btn_clouds_toggle, btn_storm_toggle, btn_algae_toggle, btn_moon_toggle, btn_seasonal_toggle;
    ui::Label lbl_quick_templates_header;
    ui::Button btn_weather_sync;
    ui::Button btn_amazonas, btn_marine, btn_malawi, btn_tanganjika, btn_asia, btn_scape;
    ui::Label lbl_bio_header;
    ui::Frame bio_frame;
    ui::Label lbl_engine, lbl_moon, lbl_season, lbl_algae, lbl_acclimation;

private:
    void _build_pro_ui();
    void build_weather_box();
    void build_template_box();
    void build_bio_block();
    bool box_hover_help_ = false;  // bound at the first seasonal-light click
};

}  // namespace korvelt
