#pragma once
// What the day editor needs of the main window that holds it. The main window
// implements this; tests use a fake. Every method runs on the GUI thread.

#include <string>

#include "model/mode.h"

namespace korvelt {

class EditorHost {
public:
    virtual ~EditorHost() = default;

    // The mode being edited, or null; the editor then edits its project's current mode.
    virtual ModePtr active_mode() const = 0;
    // True while the daylight simulation plays (hovering then leaves the preview alone).
    virtual bool sim_running() const = 0;
    // Interface language code, "en" or "de"; decides the default channel labels.
    virtual std::string current_lang() const { return "en"; }

    // The main window's tooltip at a screen position (the host offsets it from the pointer).
    virtual void show_tooltip(int /*x_root*/, int /*y_root*/, const std::string& /*text*/) {}
    virtual void hide_tooltip() {}

    // Toolbar figures of the step shown in the inspector; a host without the toolbar
    // widgets ignores them.
    virtual void update_phase_widget(const std::string& /*phase*/, const std::string& /*next_phase*/, int /*par*/) {}
    virtual void update_hardware_widget(double /*temp*/, int /*rssi*/, int /*led_load*/) {}
};

}  // namespace korvelt
