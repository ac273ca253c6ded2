// The main window's widget tree: toolbar, left panel, workspace (channel bars, day editor,
// simulation panel, channel monitor) and right panel.

#include "app/host_link.h"
#include "editor/day_schedule_editor.h"
#include "model/channels.h"
#include "sidebars/mode_sidebar.h"
#include "sidebars/right_sidebar.h"
#include "slots/channel_bars.h"
#include "tk/interp.h"
#include "ui/palette.h"

namespace korvelt {

// Needs the root window, the project and the host link, which the parts receive as they are built.
// Parents come before their children, and the callbacks given to the widgets capture this window,
// so it has to outlive them.
void VantorApp::_build_layout() {
    // The side columns have no weight and keep at least 270 pixels; the middle one takes the spare
    // width. With both sides at 270, a window 1400 wide leaves 860 for the middle.
    root.grid_columnconfigure(0, {{"weight", 0}, {"minsize", 270}});
    root.grid_columnconfigure(1, {{"weight", 1}});
    root.grid_columnconfigure(2, {{"weight", 0}, {"minsize", 270}});
    root.grid_rowconfigure(1, {{"weight", 1}});

    _build_toolbar();

    lbl_developer_footer =
        ui::Label(root, {{"text", "Korvelt v3.1"}, {"font", {"Consolas", 10}}, {"text_color", "#444466"}});
    // The label spans the first two columns and sticks to the right, so it ends at the workspace's
    // edge and stays clear of the right panel's column.
    lbl_developer_footer.grid({{"row", 2}, {"column", 0}, {"columnspan", 2}, {"sticky", "se"}, {"padx", 15}, {"pady", 5}});

    sidebar = std::make_unique<ModernModeSidebar>(*host_link_, root);
    // A borrowed pointer: the panel owns the list, and rebuild_step_list has to renew this pointer
    // whenever the list is replaced.
    step_list = sidebar->step_list.get();
    sidebar->frame.grid({{"row", 1}, {"column", 0}, {"sticky", "nsew"}, {"padx", {15, 5}}, {"pady", {5, 15}}});
    attach_log_view(sidebar->log_box);

    right_workspace = ui::Frame(root, {{"fg_color", "transparent"}});
    right_workspace.grid({{"row", 1}, {"column", 1}, {"sticky", "nsew"}, {"padx", 5}, {"pady", {5, 15}}});
    right_workspace.grid_columnconfigure(0, {{"weight", 1}});
    right_workspace.grid_rowconfigure(0, {{"minsize", 130}});
    // Only the editor's row has weight, so extra height goes to the day editor. The other three
    // rows reserve at least 130 + 90 + 85 = 305 pixels.
    right_workspace.grid_rowconfigure(1, {{"weight", 1}});
    right_workspace.grid_rowconfigure(2, {{"minsize", 90}});
    right_workspace.grid_rowconfigure(3, {{"minsize", 85}});

    bars_widget = std::make_unique<ChannelBarsWidget>(right_workspace.child_path("bars"), project, host_link_.get(),
                                                      [this](int ch, int pct) { handle_bar_widget_change(ch, pct); });
    // Placed by its path with a direct grid command. The inner list call builds the two-part
    // padding: 0 above and 5 below.
    tk::call({"grid", bars_widget->path(), "-row", 0, "-column", 0, "-sticky", "nsew", "-pady", tk::call({"list", 0, 5})});

    // The editor reports in two ways: one callback for changed schedule data, one for a moved time
    // marker, which takes the same path as show_light_at. The channel variable is shared with the
    // window.
    curve_editor = std::make_unique<DayScheduleEditor>(
        right_workspace.child_path("editor"), project, &editor_host(), [this] { handle_editor_data_mutated(); },
        [this](int minute) { handle_timeline_simulation_moved(minute); }, active_ch_var);
    tk::call({"grid", curve_editor->path(), "-row", 1, "-column", 0, "-sticky", "nsew", "-pady", 5});

    sim_panel = ui::Frame(right_workspace, {{"fg_color", "#252540"}, {"height", 80}});
    sim_panel.grid({{"row", 2}, {"column", 0}, {"sticky", "ew"}, {"pady", {5, 0}}});
    // Without this the frame would shrink or grow to fit its children and ignore the height of 80.
    // With 5 of padding above, it needs 85 of the row's 90.
    sim_panel.pack_propagate(false);
    // Packed first and at the top, so it takes a strip over the full width; the widgets packed
    // left and right afterwards share the space beneath it.
    ui::Label(sim_panel, {{"text", "Simulation – Daily Schedule"},
                          {"font", {"Consolas", 11, "bold"}},
                          {"text_color", "#7777AA"}})
        .pack({{"anchor", "w"}, {"padx", 15}, {"pady", 4}});
    lbl_sim_time = ui::Label(sim_panel, {{"text", "00:00"}, {"font", {"Consolas", 24, "bold"}}, {"text_color", "#00CC66"}});
    lbl_sim_time.pack({{"side", "left"}, {"padx", 25}});
    btn_sim_play = ui::Button(sim_panel, {{"text", "▶ PLAY"},
                                          {"fg_color", "#2E2E50"},
                                          {"text_color", "#00CC66"},
                                          {"font", {"Consolas", 11, "bold"}},
                                          {"width", 80},
                                          {"height", 28},
                                          {"command", [this] { toggle_simulation(); }}});
    btn_sim_play.pack({{"side", "left"}, {"padx", 10}});
    ui::Label(sim_panel, {{"text", "Speed:"}, {"font", {"Consolas", 11}}, {"text_color", "#7777AA"}})
        .pack({{"side", "left"}, {"padx", {10, 2}}});
    // The start value has to be one of the listed speeds, as the box shows this variable.
    speed_var = ui::StringVar("x1");
    speed_cb = ui::ComboBox(sim_panel, {{"width", 75},
                                        {"height", 24},
                                        {"values", ui::StringList{"x1", "x8", "x32", "x64", "x128", "x256"}},
                                        {"variable", speed_var},
                                        {"state", "readonly"},
                                        {"command", [this](const std::string& val) { change_sim_speed(val); }}});
    speed_cb.pack({{"side", "left"}, {"padx", 5}});
    ui::Button(sim_panel, {{"text", "📄 RESET"},
                           {"fg_color", "#2E2E50"},
                           {"text_color", "#FFBB22"},
                           {"font", {"Consolas", 10}},
                           {"width", 75},
                           {"height", 24},
                           {"command", [this] { reset_simulation(); }}})
        .pack({{"side", "right"}, {"padx", 20}});

    monitor_panel = ui::Frame(right_workspace, {{"fg_color", "#0F0F1E"}, {"corner_radius", 6}});
    monitor_panel.grid({{"row", 3}, {"column", 0}, {"sticky", "ew"}, {"pady", {5, 0}}});
    // Emptied before filling, so that position i in both lists stays channel i and no handle from
    // an earlier build remains.
    monitor_bars.clear();
    monitor_pct_labels.clear();
    for (int i = 0; i < NUM_CH; ++i) {
        monitor_panel.grid_columnconfigure(i, {{"weight", 1}});
        ui::Frame column(monitor_panel, {{"fg_color", "transparent"}});
        column.grid({{"row", 0}, {"column", i}, {"padx", 8}, {"pady", 4}, {"sticky", "ew"}});
        // A project may list fewer names or colours than there are channels. With four names,
        // channel index 4 gets the empty text, and a missing colour becomes FG_MAIN, instead of a
        // read past the end.
        const auto entry = [i](const std::vector<std::string>& list, const char* missing) {
            return static_cast<size_t>(i) < list.size() ? list[i] : std::string(missing);
        };
        ui::Label(column, {{"text", entry(project->ch_names, "")},
                           {"font", {"Consolas", 10, "bold"}},
                           {"text_color", "#7777AA"},
                           {"ellipsis", true}})
            .pack({{"anchor", "w"}, {"padx", 2}});
        ui::ProgressBar bar(column, {{"height", 10}, {"progress_color", entry(project->ch_colors, FG_MAIN)}, {"fg_color", "#1A1A2E"}});
        bar.pack({{"fill", "x"}, {"pady", 1}});
        // The bar takes a fraction and the label below a percentage; both start at zero.
        bar.set(0.0);
        monitor_bars.push_back(bar);
        ui::Label pct(column, {{"text", "0%"}, {"font", {"Consolas", 10, "bold"}}, {"text_color", "#FFFFFF"}, {"width", 48}});
        pct.pack({{"pady", {1, 0}}});
        monitor_pct_labels.push_back(pct);
    }

    right_sidebar = std::make_unique<RightProControlSidebar>(*host_link_, root);
    right_sidebar->frame.grid({{"row", 1}, {"column", 2}, {"sticky", "nsew"}, {"padx", {5, 15}}, {"pady", {5, 15}}});
}

// Puts the play button back to its idle look when no simulation runs but the button still shows
// something else. A running simulation is left alone, and the null test comes before the question
// whether the widget still exists.
void VantorApp::_global_ui_button_guard() {
    if (sim_running || btn_sim_play.is_null() || !btn_sim_play.winfo_exists()) return;
    // The caption serves as the sign of the idle look, so it has to match the text in
    // _show_play_button_idle exactly. If they differed, each call would configure the button
    // again.
    if (btn_sim_play.cget("text").str() == "▶ PLAY") return;
    _show_play_button_idle();
}

void VantorApp::_show_play_button_idle() {
    if (btn_sim_play.is_null()) return;
    // The same text, colours and width as in _build_layout; change both places together, or the
    // button looks different after its first run.
    btn_sim_play.configure({{"text", "▶ PLAY"}, {"fg_color", "#2E2E50"}, {"text_color", "#00CC66"}, {"width", 80}});
}

}  // namespace korvelt
