// Re-labelling the window in another language: what the switch reaches of the window.

#include "app/host_link.h"
#include "editor/day_schedule_editor.h"
#include "sidebars/mode_sidebar.h"
#include "sidebars/right_sidebar.h"
#include "slots/channel_bars.h"
#include "util/paths.h"

namespace korvelt {

// The switch works through the host link: it asks for the widgets to relabel and calls back the
// methods below, so the link has to exist before a language is chosen.
void VantorApp::switch_system_language(const std::string& name) { switch_language(*host_link_, name); }

std::filesystem::path VantorApp::HostLink::translations_path() const { return app_paths().translations_path; }

void VantorApp::HostLink::set_active_tooltips(std::vector<std::pair<std::string, std::string>> entries) {
    // Cleared first, so a key that the new language lacks does not go on showing the old
    // language's text.
    app_.active_tooltips.clear();
    // With a repeated key the last entry wins: ("a", "x") followed by ("a", "y") leaves "y".
    for (auto& [key, text] : entries) app_.active_tooltips[key] = std::move(text);
}

// Each slot button is returned as a general widget handle; without the left panel the list is
// empty.
std::vector<ui::Widget> VantorApp::HostLink::user_named_widgets() const {
    if (!app_.sidebar) return {};
    return {app_.sidebar->mode_buttons.begin(), app_.sidebar->mode_buttons.end()};
}

ToolbarTargets VantorApp::HostLink::toolbar_targets() const {
    // Filled by position, so the order here has to follow the order of the members in
    // ToolbarTargets.
    return {app_.toolbar,   app_.btn_load_json, app_.btn_save_json, app_.btn_live_mix,
            app_.btn_upload, app_.btn_time_sync, app_.btn_clear_hw};
}

// No value means that there is no bars widget. A result without a header means that the widget
// exists but that header label was not made.
std::optional<ChannelBarTargets> VantorApp::HostLink::channel_bar_targets() const {
    if (!app_.bars_widget) return std::nullopt;
    const ChannelBarsWidget& bars = *app_.bars_widget;
    ChannelBarTargets targets;
    // The label is held as a widget path; an empty path must not be wrapped, as it would name no
    // label.
    if (!bars.lbl_table_channel.empty()) targets.channel_header = ui::Widget(bars.lbl_table_channel);
    if (!bars.lbl_table_brightness.empty()) targets.brightness_header = ui::Widget(bars.lbl_table_brightness);
    // The rows' variables are passed, not their present texts, in row order: entry 0 belongs to
    // the first row.
    for (const auto& row : bars.rows) targets.name_fields.push_back(row.name_var);
    return targets;
}

void VantorApp::HostLink::redraw_channel_bar(int ch) {
    if (app_.bars_widget) app_.bars_widget->_redraw_bar(ch);
}

// A default widget handle stands for both a missing editor and a missing hint, so the caller has
// one case to test.
ui::Widget VantorApp::HostLink::editor_hint_label() const {
    if (!app_.curve_editor || app_.curve_editor->hint_lbl.empty()) return {};
    return ui::Widget(app_.curve_editor->hint_lbl);
}

std::optional<LeftPanelTargets> VantorApp::HostLink::left_panel_targets() const {
    if (!app_.sidebar) return std::nullopt;
    const ModernModeSidebar& panel = *app_.sidebar;
    return LeftPanelTargets{panel.lbl_gerat_header, panel.lbl_modi_header, panel.lbl_status_log,
                            panel.btn_slot_new,     panel.btn_slot_name,   panel.btn_slot_delete,
                            panel.btn_slot_copy,    panel.btn_toggle_wifi_view};
}

void VantorApp::HostLink::rebuild_step_list() {
    if (!app_.sidebar) return;
    // The panel owns the list and gives back the rebuilt one. The window's pointer has to be
    // replaced at once, before the refresh below or any other call uses the old address.
    app_.step_list = &app_.sidebar->rebuild_step_list();
    // The rebuilt list is filled again from the active mode; without one it is left as built.
    if (app_.active_mode) app_.step_list->refresh_steps(app_.active_mode);
}

std::optional<RightPanelTargets> VantorApp::HostLink::right_panel_targets() const {
    if (!app_.right_sidebar) return std::nullopt;
    const RightProControlSidebar& panel = *app_.right_sidebar;
    RightPanelTargets targets;
    // The panel's address as a plain number, good for telling one panel object from another but
    // not for reaching it.
    targets.identity = reinterpret_cast<std::uintptr_t>(&panel);
    targets.ai_header = panel.lbl_ai_header;
    targets.acclim_header = panel.lbl_acclim_header;
    targets.weather_header = panel.lbl_weather_header;
    targets.templates_header = panel.lbl_quick_templates_header;
    targets.open_ai = panel.btn_open_ai;
    targets.duration_tag = panel.lbl_duration_tag;
    targets.acclim_toggle = panel.btn_acclim_toggle;
    targets.acclim_days = panel.acclim_days_cb;
    targets.acclim_active = panel.acclim_active;
    targets.cloud_drift = panel.lbl_cloud_drift;
    targets.thunderstorm = panel.lbl_thunderstorm;
    targets.clouds_toggle = panel.btn_clouds_toggle;
    targets.storm_toggle = panel.btn_storm_toggle;
    // The flags are copied as they are now; after a toggle, ask for the targets again.
    targets.clouds_active = panel.clouds_active;
    targets.storm_active = panel.storm_active;
    targets.marine = panel.btn_marine;
    targets.malawi = panel.btn_malawi;
    return targets;
}

}  // namespace korvelt
