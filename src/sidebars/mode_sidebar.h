#pragma once
// The left control panel: the board and network header, the controller address every
// sender reads, the hardware-setup button, the profile slots with their four commands, the
// step list and the log view. A folding Wi-Fi credentials box is built too and never shown.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/project.h"
#include "slots/step_list.h"
#include "ui/button.h"
#include "ui/entry.h"
#include "ui/frame.h"
#include "ui/hover.h"
#include "ui/label.h"
#include "ui/scrollable_frame.h"
#include "ui/text_box.h"

namespace korvelt {

class HardwareNetworkManager;

// What the left panel and its step list ask of the studio (GUI thread).
class ModeSidebarHost : public StepListHost {
public:
    virtual TooltipService& tooltips() = 0;
    // The window's tooltip text under a key; empty while there is none.
    virtual std::string tooltip_text(const std::string& key) const = 0;
    virtual void log_message(const std::string& message, const std::string& level) = 0;

    // The index of the slot being edited.
    virtual size_t active_slot() const = 0;
    // A slot button was clicked.
    virtual void select_slot(size_t index) = 0;
    // A slot button's right or middle click: the template configurator on that mode.
    virtual void configure_slot_template(const std::string& key, const ModePtr& mode) = 0;
    // The controller address field's text changed (typed or written).
    virtual void ip_field_changed(const std::string& text) = 0;
    // The hardware-setup button's first command, and its restyling for the discovery state.
    virtual void start_hardware_setup() = 0;
    virtual void setup_lab_override_button() = 0;
    // The "⚙ WiFi Config" button's command.
    virtual void open_wifi_popup() = 0;
    // The four slot command buttons.
    virtual void add_slot() = 0;
    virtual void rename_slot() = 0;
    virtual void delete_slot() = 0;
    virtual void copy_slot() = 0;

    // The Wi-Fi credentials box: its warning over the window, the status ring and the
    // program folder an installer is made from.
    virtual void show_warning(const std::string& title, const std::string& message) = 0;
    virtual void update_ring(const std::string& state, bool active) = 0;
    virtual std::filesystem::path base_dir() const = 0;
};

class ModernModeSidebar {
public:
    ModernModeSidebar(ModeSidebarHost& app, const ui::Widget& master);

    // One button per profile slot (sidebars/slot_list.cpp).
    void rebuild_profile_list(const Project& project);
    // The four slot commands' own captions and text colours, whatever another part gave them.
    void show_slot_command_labels();
    // The step list taken off the panel and a new one made in its cell, titled in the
    // language of this moment and still empty; the old one stays named until the new one
    // stands.
    ModernStepList& rebuild_step_list();
    // "TIME STEPS (n Steps)", as the slot selection counts.
    void set_step_count(size_t count);
    // "TIME STEPS (n)", as the effect switches count (the steps plus one per effect on).
    void set_effect_step_count(size_t count);

    // The Wi-Fi credentials box (sidebars/wifi_credentials.cpp).
    void toggle_wifi_fields_view();
    void provision_wifi_to_hardware();

    ModeSidebarHost& app;
    std::vector<ui::Button> mode_buttons;
    bool wifi_view_open = false;
    // The controller link a provisioning run hands its worker to; nothing sets it yet.
    HardwareNetworkManager* hardware_network = nullptr;

    ui::Frame frame;
    ui::Label lbl_gerat_header, lbl_dev;
    ui::Button btn_toggle_wifi_view;
    ui::Label gui_network_title, gui_network_ssid;
    ui::Frame f_status_indicators;
    ui::Label lbl_status_weather, lbl_status_fade;
    ui::Label ip_lbl_title;
    ui::Frame ip_container;
    ui::Entry ip_entry;
    ui::Button btn_hw_setup;
    ui::Frame wifi_config_frame;
    ui::Entry wifi_ssid_entry, wifi_pass_entry;
    ui::Button btn_provision;
    ui::Label lbl_modi_header;
    ui::Frame list_container;
    ui::Button btn_slot_new, btn_slot_name, btn_slot_delete, btn_slot_copy;
    ui::Label lbl_steps_header;
    ui::Frame steps_box_fix;
    ui::ScrollableFrame steps_container;
    ui::Label lbl_zeit_title;
    std::unique_ptr<ModernStepList> step_list;
    ui::Label lbl_status_log;
    ui::TextBox log_box;

private:
    void _build_ui();
    std::function<std::string()> tooltip_of_key(const char* key);
    void build_wifi_config_frame();
    void build_slot_commands();
};

}  // namespace korvelt
