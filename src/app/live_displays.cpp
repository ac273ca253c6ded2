// The window's live displays: light-mix previews, the slot push menu, the left panel's
// effect indicators and the on-demand refreshes of the channel monitor and step count.

#include <algorithm>
#include <cstdio>

#include "app/host_link.h"
#include "app/vantor_app.h"
#include "editor/day_schedule_editor.h"
#include "mainwindow/dashboard.h"
#include "mainwindow/light_preview.h"
#include "mainwindow/slot_push_menu.h"
#include "mainwindow/status_indicators.h"
#include "sidebars/mode_sidebar.h"
#include "sidebars/right_sidebar.h"
#include "util/console.h"

namespace korvelt {

// The cursor is stored as an x position, so _x_to_min turns it back into a minute first. A cursor
// not yet placed counts as x 0, and a missing editor as minute 0.
std::vector<int> VantorApp::cursor_brightness() const {
    const double x = curve_editor && curve_editor->_sim_x ? *curve_editor->_sim_x : 0.0;
    const int minute = curve_editor ? curve_editor->_x_to_min(x) : 0;
    return active_mode->get_brightness_at(minute);
}

void VantorApp::open_light_preview() {
    // Windows closed since the last click are let go here, never inside their own close.
    std::erase_if(light_previews, [](const auto& preview) { return !preview->running(); });
    // The callback reads the cursor and the active mode anew at each call, so its levels follow
    // later moves and slot changes. The project, in contrast, is the one held when the preview is
    // opened.
    light_previews.push_back(
        std::make_unique<LightPreviewWindow>(root, project, [this] { return cursor_brightness(); }));
}

void VantorApp::_show_context_menu(int x_root, int y_root) {
    // Without a project the menu gets an empty slot list. The callback passes the index together
    // with its mode on to push_single_slot.
    show_slot_push_menu(project ? project->modes : std::vector<ModePtr>{}, x_root, y_root,
                        [this](size_t index, const ModePtr& mode) { push_single_slot(index, mode); });
}

// The states depend on the mode held by the day editor, not on active_mode, so after a slot change
// curve_editor->mode has to be set before this is called. A missing sidebar or label ends the
// refresh with a console line and leaves both labels as they were.
void VantorApp::update_global_status_indicators() {
    console::line("\n=== 🛰️ DEBUG START: STATUS INDICATORS ===");
    if (!sidebar) {
        console::line("[❌] Sidebar-Objekt fehlt im RAM!");
        return;
    }
    ui::Label weather_label = sidebar->lbl_status_weather, fade_label = sidebar->lbl_status_fade;
    if (weather_label.is_null() || fade_label.is_null()) {
        console::line(std::string("[❌] Widgets fehlen! Weather: ") + (weather_label.is_null() ? "False" : "True") +
                      ", Fade: " + (fade_label.is_null() ? "False" : "True"));
        return;
    }
    const bool has_project = project != nullptr, has_editor = curve_editor != nullptr;
    // Stays null without an editor, or with an editor that has no mode yet; decide_indicators and
    // indicator_trace both receive that null.
    const Mode* shown = has_editor ? curve_editor->mode.get() : nullptr;
    const IndicatorStates states = decide_indicators(has_project, has_editor, shown);
    for (const std::string& line : indicator_trace(has_project, has_editor, shown, states)) console::line(line);
    console::line(std::string(41, '=') + "\n");

    const ui::Font font("Consolas", 10, "bold");
    const IndicatorLook weather = weather_indicator(states.weather), fade = fade_indicator(states.fade);
    weather_label.pack({{"side", "left"}, {"padx", {0, 12}}});
    weather_label.configure({{"text", weather.text}, {"font", font}, {"text_color", weather.color}});
    fade_label.pack({{"side", "left"}, {"padx", 0}});
    fade_label.configure({{"text", fade.text}, {"font", font}, {"text_color", fade.color}});
    // Drawn at once; only pending redraws run here, no user events in the middle of a refresh.
    // One pass serves the whole window, both labels and the panel included.
    try {
        // A failure to draw is dropped: both labels already have their new text and colour, which
        // a later pass of the event loop can still paint.
        sidebar->frame.update_idletasks();
    } catch (...) {
    }
}

void VantorApp::update_dashboard_bars(const std::vector<Json>& pwm_values) {
    show_monitor_levels(monitor_bars, monitor_pct_labels, pwm_values);
}

// The count is worked out from the active mode and the two weather switches. A missing right
// sidebar counts as both switches off, and with no active mode live_step_count receives a null
// pointer.
void VantorApp::update_live_timestep_counter() {
    if (!sidebar || sidebar->lbl_zeit_title.is_null()) return;
    const bool clouds = right_sidebar && right_sidebar->clouds_active;
    const bool storm = right_sidebar && right_sidebar->storm_active;
    sidebar->set_effect_step_count(live_step_count(active_mode.get(), clouds, storm));
}

void VantorApp::_detect_dashboard_bar_names() {
    // Copies the elements of either list into a vector of plain ui::Widget, so that bars and
    // labels can go into the same argument of find_dashboard_bars.
    auto widgets = [](const auto& list) { return std::vector<ui::Widget>(list.begin(), list.end()); };
    const std::string found = find_dashboard_bars(
        {{"monitor_bars", widgets(monitor_bars)}, {"monitor_pct_labels", widgets(monitor_pct_labels)}}, "VantorApp::");
    log_message("🔍 Widget-Detector: Dashboard-Bars found as '" + found + "'", "info");
}

}  // namespace korvelt
