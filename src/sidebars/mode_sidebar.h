#pragma once
// The left control panel: controller address and hardware setup, profile slots, the step list and the log view.

#include <memory>
#include <string>
#include <vector>

#include "model/project.h"
#include "slots/step_list.h"
#include "ui/button.h"
#include "ui/entry.h"
#include "ui/frame.h"
#include "ui/label.h"

namespace korvelt {

// What the left panel and its step list ask of the studio.
class ModeSidebarHost : public StepListHost {
public:
    // The index of the slot being edited.
    virtual size_t active_slot() const = 0;
    // A slot button was clicked.
    virtual void select_slot(size_t index) = 0;
    // The controller address field's text changed (typed or written).
    virtual void ip_field_changed(const std::string& text) = 0;
    // The hardware-setup button was pressed.
    virtual void start_hardware_setup() = 0;
    // The four slot command buttons.
    virtual void add_slot() = 0;
    virtual void rename_slot() = 0;
    virtual void delete_slot() = 0;
    virtual void copy_slot() = 0;
};

class ModernModeSidebar {
public:
    ModernModeSidebar(ModeSidebarHost& app, const ui::Widget& master);

    // One button per profile slot, the active one marked; a click selects the slot.
    void rebuild_profile_list(const Project& project);
    // The four slot command buttons' texts and colours as they were made.
    void show_slot_command_labels();
    // "TIME STEPS (n Steps)", as the slot selection counts.
    void set_step_count(size_t count);
    // "TIME STEPS (n)", as the effect switches count (the steps plus one per effect on).
    void set_effect_step_count(size_t count);

    ModeSidebarHost& app;
    ui::Frame frame;
    ui::Entry ip_entry;
    ui::Button btn_hw_setup;
    ui::Frame slot_list;
    std::vector<ui::Button> slot_buttons;
    ui::Button btn_slot_new, btn_slot_name, btn_slot_delete, btn_slot_copy;
    ui::Label lbl_zeit_title;
    // The shown profile's effects: weather and fading.
    ui::Frame f_status_indicators;
    ui::Label lbl_status_weather, lbl_status_fade;
    std::unique_ptr<ModernStepList> step_list;
    std::string log_box;  // Tk path of the read-only log text
};

}  // namespace korvelt
