/*
 * Carries out the host requests that need more than a one-line forward, working on the window's
 * own widgets and engines. The usual pattern is to test the pointer to a part of the window,
 * forward the call if the part exists, and otherwise do nothing or return an empty value. Text for
 * the entry fields mostly goes through one helper that unlocks the field, replaces the text and
 * sets the state again. The IP text is also kept as a copy behind a mutex, which workers read
 * instead of the widget.
 */
#include "app/host_link.h"

#include <algorithm>
#include <stdexcept>

#include "controller/hardware_network_manager.h"
#include "dialogs/messagebox.h"
#include "editor/day_schedule_editor.h"
#include "mainwindow/glow_indicator.h"
#include "mainwindow/info_widgets.h"
#include "sidebars/slot_texts.h"
#include "slots/step_list.h"
#include "tk/events.h"
#include "util/paths.h"

namespace korvelt {

// The right panel's flags (false without the panel) and the care engine's modules (false
// without the engine or the key).
EffectSwitches VantorApp::HostLink::effect_switches() const {
    EffectSwitches s;
    // The two blocks are independent: with the panel but no engine, clouds and storm are still
    // reported while the four care switches keep their initial values.
    if (app_.right_sidebar) {
        s.cloud_drift = app_.right_sidebar->clouds_active;
        s.thunderstorm = app_.right_sidebar->storm_active;
    }
    if (app_.verdigo) {
        const CareModules& m = app_.verdigo->modules;
        s.moon = m.moon_cycle;
        s.acclimation = m.fish_acclimation.value_or(false);
        s.seasonal = m.seasonal_light;
        s.algae_guard = m.algae_guard.value_or(false);
    }
    return s;
}

void VantorApp::HostLink::update_phase_widget(const std::string& phase, const std::string& next_phase, int par) {
    if (app_.left_aquaristik_widget) app_.left_aquaristik_widget->update_data(phase, next_phase, par);
}

void VantorApp::HostLink::update_hardware_widget(double temp, int rssi, int led_load) {
    if (app_.right_aquaristik_widget) app_.right_aquaristik_widget->update_hardware(temp, rssi, led_load);
}

DocumentPaths VantorApp::HostLink::document_paths() const {
    return DocumentPaths{app_.presets_dir, app_paths().autoload_slots_path, app_paths().last_path_file};
}

// Needs a loaded project. Callers must be ready for the exception when the active mode is not one
// of its slots.
void VantorApp::HostLink::show_saved_profile() {
    const auto& modes = app_.project->modes;
    // The pointers are compared, not the contents, so an equal copy of a slot does not match. A
    // match at the third slot gives index 2.
    const auto it = std::find(modes.begin(), modes.end(), app_.active_mode);
    if (it == modes.end()) throw std::runtime_error("the saved profile is not a slot of the project");
    app_.select_profile(modes, static_cast<size_t>(it - modes.begin()));  // rebuilds the slot list too
}

void VantorApp::HostLink::rebuild_slot_list() {
    if (app_.sidebar) app_.sidebar->rebuild_profile_list(*app_.project);
}

void VantorApp::HostLink::refresh_step_list() { show_steps_of(app_.active_mode); }

void VantorApp::HostLink::redraw_editor() { redraw_editor_with(nullptr); }

// Read from the editor itself, so it tells what is being drawn even where that is not the window's
// active mode.
ModePtr VantorApp::HostLink::editor_mode() const { return app_.curve_editor ? app_.curve_editor->mode : nullptr; }

void VantorApp::HostLink::redraw_editor_with(const ModePtr& mode) {
    if (app_.curve_editor) app_.curve_editor->redraw(mode);
}

void VantorApp::HostLink::show_steps_of(const ModePtr& mode) {
    if (app_.step_list) app_.step_list->refresh_steps(mode);
}

void VantorApp::HostLink::delete_active_template() {
    if (app_.network_manager) app_.network_manager->delete_active_template();
}

void VantorApp::HostLink::restyle_new_slot_button() {
    if (app_.sidebar && !app_.sidebar->btn_slot_new.is_null()) {
        // Entry 0 of the caption table has to stay the new-slot button's; reordering the table
        // would put another command's text here.
        const SlotCommandCaption& own = slot_command_captions()[0];
        app_.sidebar->btn_slot_new.configure({{"text", own.text}, {"text_color", own.text_color}});
    }
}

std::string VantorApp::HostLink::tooltip_text(const std::string& key) const {
    // find leaves the map as it is, where operator[] would add an empty entry for each unknown
    // key.
    const auto it = app_.active_tooltips.find(key);
    return it == app_.active_tooltips.end() ? std::string() : it->second;
}

void VantorApp::HostLink::ip_field_changed(const std::string& text) {
    std::lock_guard lock(ip_mutex_);
    ip_text_ = text;
}

// Returns a copy, so the caller holds nothing that the GUI thread could change after the lock is
// released. No value means that no text has arrived yet; a field the user has emptied gives an
// empty string instead.
std::optional<std::string> VantorApp::HostLink::ip_field_text() const {
    std::lock_guard lock(ip_mutex_);
    return ip_text_;
}

void VantorApp::HostLink::post(std::function<void()> fn) { tk::post(std::move(fn)); }

void VantorApp::HostLink::update_ring(const std::string& state, bool active) {
    if (app_.cyber_ring) app_.cyber_ring->update_status(state, active);
}

void VantorApp::HostLink::show_warning(const std::string& title, const std::string& message) {
    dialogs::showwarning(title, message);
}

void VantorApp::HostLink::show_error(const std::string& title, const std::string& message) {
    dialogs::showerror(title, message);
}

namespace {

// The field's whole text replaced, writable for that moment only, then in `state_after`.
void replace_entry_text(ui::Entry field, const std::string& text, const ui::Value& state_after) {
    // A Tk entry ignores deletes and inserts while it is disabled or read-only, so the state is
    // changed first and set back last.
    field.configure({{"state", "normal"}});
    field.erase(0, "end");
    field.insert(0, text);
    field.configure({{"state", state_after}});
}

}  // namespace

// Leaves the field locked whatever its state was before, unlike write_found_address, which keeps
// the state.
void VantorApp::HostLink::write_ip_field(const std::string& address) {
    if (!app_.sidebar) return;
    replace_entry_text(app_.sidebar->ip_entry, address, "disabled");
}

std::optional<std::string> VantorApp::HostLink::recorded_serial_port() const {
    return app_.network_manager ? app_.network_manager->serial_port() : std::nullopt;
}

namespace {

// The text replaced, the field's state as it was (a disabled field stays so).
void write_keeping_state(ui::Entry field, const std::string& text) {
    // The state is read while the arguments are evaluated, before the helper sets "normal"; read
    // any later, it would always be "normal".
    replace_entry_text(field, text, field.cget("state"));
}

// Every entry below `widgets` whose placeholder names "IP", depth first.
void write_ip_entries(const std::vector<ui::Widget>& widgets, const std::string& text) {
    for (const ui::Widget& widget : widgets) {
        try {
            // The type is tested first, so the placeholder is asked of entries alone. The search
            // is case-sensitive: "IP address" matches, "ip address" does not.
            if (widget.is<ui::Entry>() && widget.cget("placeholder_text").str().find("IP") != std::string::npos)
                write_keeping_state(widget.as<ui::Entry>(), text);
        } catch (const std::exception&) {
            // one entry that cannot be written does not stop the others
        }
        // Outside the try block, so the children are visited even when their parent could not be
        // written.
        write_ip_entries(widget.winfo_children(), text);
    }
}

}  // namespace

// The panel's own field is preferred. The search through the whole window runs only when that
// field does not exist, and then fills each matching entry.
void VantorApp::HostLink::write_found_address(const std::string& address) {
    if (app_.sidebar && !app_.sidebar->ip_entry.is_null())
        write_keeping_state(app_.sidebar->ip_entry, address);
    else
        write_ip_entries(app_.root.winfo_children(), address);
}

// Does not touch the field's state, so the field has to be writable when this is called.
void VantorApp::HostLink::replace_address_field(const std::string& address) {
    if (!app_.sidebar || app_.sidebar->ip_entry.is_null()) return;
    app_.sidebar->ip_entry.erase(0, "end");
    app_.sidebar->ip_entry.insert(0, address);
}

// The left panel holds the window's one network header.
void VantorApp::HostLink::set_network_headers(const std::string& title, const std::string& name) {
    if (!app_.sidebar) return;
    // The pairs hold pointers, so the panel's own labels are configured and the texts are not
    // copied.
    for (auto [label, text] : {std::pair{&app_.sidebar->gui_network_title, &title},
                               std::pair{&app_.sidebar->gui_network_ssid, &name}}) {
        // One try per label: a failure on the title does not keep the name from being shown.
        try {
            label->configure({{"text", *text}});
        } catch (const std::exception&) {
        }
    }
}

// No value covers both cases: no installer, and an installer without a chosen port.
std::optional<std::string> VantorApp::HostLink::selected_port() const {
    return app_.hardware_installer ? app_.hardware_installer->selected_port : std::nullopt;
}

// Of the widgets the telemetry looks for, the window has only the monitor bars.
TelemetryDisplay VantorApp::HostLink::telemetry_display() {
    TelemetryDisplay display;
    if (!app_.monitor_bars.empty()) {
        // The list is created only when there are bars, so its absence tells the telemetry that
        // there is nothing to draw on.
        display.monitor_bars.emplace();
        // Each callback owns its copy of the bar handle and needs no loop variable later. The
        // order is that of monitor_bars, so callback 0 drives the bar of channel 0.
        for (ui::ProgressBar bar : app_.monitor_bars)
            display.monitor_bars->push_back([bar](double fraction) mutable { bar.set(fraction); });
    }
    return display;
}

}  // namespace korvelt
