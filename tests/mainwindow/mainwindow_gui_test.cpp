// The whole main window over a typical registered project: the toolbar's hover feedback and
// commands, the push menu, MIX and its cursor, the simulation panel, the layout as the window
// is resized, the effect indicators, the monitor and step count, and a screenshot.

#include "support/dialog_driver.h"  // first: gtest before X11

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "app/vantor_app.h"
#include "documents/profile_document.h"
#include "documents/slot_registry.h"
#include "editor/day_schedule_editor.h"
#include "mainwindow/glow_indicator.h"
#include "mainwindow/info_widgets.h"
#include "mainwindow/light_preview.h"
#include "mainwindow/toolbar_buttons.h"
#include "sidebars/mode_sidebar.h"
#include "slots/channel_bars.h"
#include "sidebars/right_sidebar.h"
#include "support/fake_controller.h"
#include "support/test_studio.h"
#include "support/tk_fixture.h"
#include "support/typical_project.h"
#include "ui/font.h"
#include "ui/screen_probe.h"
#include "util/json_text.h"
#include "util/paths.h"
#include "util/process.h"

using namespace korvelt;
using namespace korvelt::testing;
namespace fs = std::filesystem;

namespace {

// Drives the complete main window with synthetic events and checks what Tk, the screen and a fake
// controller report back. One studio and one controller serve the whole suite through static
// pointers, so whatever a test changes in the project, the simulation or the widgets carries over
// unless it is put back. The setup before a test reattaches the controller, selects the first slot
// and clears the tooltip texts; the teardown closes the windows the test left open. Tests that
// need background work to finish pump the event loop, because the timers and posted updates run
// there.
class MainWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        fake = &shared_fake_controller();
        app = &test_studio(write_typical_project);
    }
    void SetUp() override {
        fake = &shared_fake_controller();
        fake->attach(*app);
        app->select_profile(app->project->modes, 0);
        app->active_tooltips.clear();
        // A fresh log mark for the test, so text logged by an earlier one cannot satisfy its
        // checks.
        since.emplace(*app);
    }
    void TearDown() override {
        // The app hides its own tooltip first, which clears its record of that window. Destroying
        // the window in the loop below would leave the app holding the path of a window that is
        // gone.
        app->_hide_tooltip();
        for (const ui::Widget& w : ui::Widget(".").winfo_children())
            if (w.is<ui::Toplevel>()) ui::Widget(w).destroy();
        // Lets the handlers set off by the destroyed windows run now instead of in the middle of
        // the next test.
        tk::pump_pending();
    }

    static void pump(int ms) { tk::pump_until([] { return false; }, std::chrono::milliseconds(ms)); }
    // The root coordinates travel with the event, so the tooltip's position is predictable
    // wherever the real pointer is.
    static void enter(const ui::Widget& w, int x_root, int y_root) {
        tk::call({"event", "generate", w.path(), "<Enter>", "-rootx", x_root, "-rooty", y_root});
    }
    static void leave(const ui::Widget& w) { tk::call({"event", "generate", w.path(), "<Leave>"}); }
    static void right_click(const ui::Widget& w) {
        tk::call({"event", "generate", w.path(), "<Button-3>", "-rootx", 700, "-rooty", 300});
    }
    // Counts the borderless top-level windows Tk knows about instead of asking the app, so a
    // tooltip the app has lost track of is still counted.
    static int tooltip_count() {
        int n = 0;
        for (const std::string& w : tk::split_list(tk::call({"winfo", "children", "."})))
            if (tk::call({"winfo", "class", w}) == "Toplevel" && tk::call({"wm", "overrideredirect", w}) == "1") ++n;
        return n;
    }
    // The tooltip's text sits in a child label named `l`; an empty window path means that none is
    // open.
    static std::string tooltip_text() {
        return app->tooltip_win.empty() ? "" : tk::call({app->tooltip_win + ".l", "cget", "-text"});
    }
    static std::string text_of(const ui::Widget& w) { return w.cget("text").str(); }

    static inline VantorApp* app = nullptr;
    static inline FakeController* fake = nullptr;
    std::optional<LogSince> since;
};

TEST_F(MainWindow, EveryToolbarButtonHoversWithItsTooltip) {
    // The setup has emptied this table. Buttons with an entry show it, while SAVE, LOAD and SET
    // ACTIVE fall back to a built-in text and the two remaining buttons have none.
    app->active_tooltips["tt_upload"] =
        "Left-click: Connect & upload active profile via JSON\nRight-click: Push single slots isolated strictly as JSON";
    app->active_tooltips["tt_live"] = "Live-Mix [exec touch x]";
    struct Case {
        ui::Button button;
        const ToolbarButtonLook& look;
        std::string tooltip;
    } cases[] = {
        {app->btn_save_json, SAVE_LOOK, "Right click: Save JSON as new file"},
        {app->btn_load_json, LOAD_LOOK, "Load existing Korv JSON Profile"},
        {app->btn_live_mix, MIX_LOOK, "Live-Mix [exec touch x]"},
        {app->btn_upload, UPLOAD_LOOK, app->active_tooltips["tt_upload"]},
        {app->btn_time_sync, SYNC_LOOK, ""},
        {app->btn_clear_hw, DELETE_LOOK, ""},
        {app->btn_set_active, SET_ACTIVE_LOOK, "Select board template and write active.json"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.look.text);
        EXPECT_EQ(text_of(c.button), c.look.text);
        enter(c.button, 300, 200);
        EXPECT_EQ(c.button.cget("border_width").integer(), 2);
        EXPECT_EQ(c.button.cget("text_color").str(), c.look.hover_text_color);
        // The kit's own hover fill stays in force beside these handlers.
        EXPECT_EQ(screen_pixel(c.button.path(), 6, c.button.winfo_height() / 2), c.look.hover_fill);
        EXPECT_EQ(tooltip_text(), c.tooltip);
        // An empty text must open no window at all, not an empty one.
        EXPECT_EQ(tooltip_count(), c.tooltip.empty() ? 0 : 1);
        if (!c.tooltip.empty()) {
            // The window's place on the screen is reliable only after the event loop has run.
            pump(30);
            // The pointer at (300, 200) plus the usual offset of (10, 20).
            EXPECT_EQ(tk::call({"winfo", "rootx", app->tooltip_win}), "310");
            EXPECT_EQ(tk::call({"winfo", "rooty", app->tooltip_win}), "220");
        }
        leave(c.button);
        EXPECT_EQ(c.button.cget("border_width").integer(), 1);
        EXPECT_EQ(c.button.cget("text_color").str(), c.look.text_color);
        EXPECT_EQ(tooltip_count(), 0);
    }
}

TEST_F(MainWindow, OnlyOneTooltipIsEverOpen) {
    enter(app->btn_save_json, 100, 50);
    enter(app->btn_load_json, 200, 50);  // straight across, before SAVE's leave
    EXPECT_EQ(tooltip_count(), 1);
    EXPECT_EQ(tooltip_text(), "Load existing Korv JSON Profile");
    // One opened by a side panel goes when a toolbar button opens its own.
    app->_show_tooltip(20, 400, "from the left panel");
    EXPECT_EQ(tooltip_count(), 1);
    enter(app->btn_set_active, 900, 50);
    EXPECT_EQ(tooltip_count(), 1);
    EXPECT_EQ(tooltip_text(), "Select board template and write active.json");
    app->_hide_tooltip();
    // Hiding when nothing is open does nothing, so callers need not check first.
    app->_hide_tooltip();
    EXPECT_EQ(tooltip_count(), 0);

    // At the screen's right edge it opens left of the pointer, whole.
    const int screen = tk::to_int(tk::call({"winfo", "screenwidth", "."}));
    app->_show_tooltip(screen - 5, 50, "Delete the active template from the controller's flash storage");
    pump(30);
    const int left = tk::to_int(tk::call({"winfo", "rootx", app->tooltip_win}));
    // The usual offset would start the window 5 pixels past the screen's edge. Its whole width has
    // to fit instead.
    EXPECT_LE(left + tk::to_int(tk::call({"winfo", "width", app->tooltip_win})), screen);
    EXPECT_LT(left, screen - 5);
}

TEST_F(MainWindow, RightClickOnSaveOnlyOpensTheSaveAsWindow) {
    // The number of files before the click. The same count afterwards shows that the right click
    // stored nothing by itself.
    const size_t documents = std::distance(fs::directory_iterator(app->presets_dir), fs::directory_iterator());
    right_click(app->btn_save_json);
    pump(30);
    // Found among the windows under the root. The box stays open at the end of the test and is
    // closed by the teardown.
    ui::Toplevel box = find_box(app->root);
    ASSERT_FALSE(box.is_null());
    EXPECT_EQ(box.title(), "💾 SECURE DATA STREAM");
    EXPECT_EQ(std::distance(fs::directory_iterator(app->presets_dir), fs::directory_iterator()), documents);
}

TEST_F(MainWindow, UploadAndSetActiveOpenOneMenuThatPushesAnySlot) {
    ASSERT_EQ(app->project->modes.size(), 3u);
    auto labels = [](const std::string& menu) {
        std::vector<std::string> out;
        // Tk answers "none" for an empty menu, which is not a number and must not reach the
        // conversion.
        const std::string end = tk::call({menu, "index", "end"});
        if (end != "none")
            for (int i = 0; i <= tk::to_int(end); ++i) out.push_back(tk::call({menu, "entrycget", i, "-label"}));
        return out;
    };
    right_click(app->btn_upload);
    // Both buttons fill the same menu at a fixed path, so reading it after the second click shows
    // what that click built.
    const std::string menu = ".korvelt_slot_push";
    const auto from_upload = labels(menu);
    EXPECT_EQ(from_upload, (std::vector<std::string>{"Push isolated Slot 1 (Reef Day)", "Push isolated Slot 2 (Plants)",
                                                     "Push isolated Slot 3 (Moon)"}));
    right_click(app->btn_set_active);
    EXPECT_EQ(labels(menu), from_upload);

    // Forgets earlier requests, so that entry 0 below can only be the push made here.
    fake->reset();
    tk::call({menu, "invoke", 2});
    // The request arrives some time after the click. Asserting on it protects the index into the
    // request list in the next line.
    ASSERT_TRUE(fake->wait_for("/api/presets", 1, std::chrono::seconds(5)));
    EXPECT_EQ(parse_json(fake->requests("/api/presets")[0].body)["profile_name"], "Moon");
    // Pushing slot 3 must leave the selection alone: the first slot is still the one being edited.
    EXPECT_EQ(app->active_slot_idx, 0u);
    EXPECT_EQ(app->active_mode, app->project->modes[0]);
    // Waits until the push has ended before the slot list is emptied below.
    tk::pump_until([] { return app->cyber_ring->status_text == "READY"; }, std::chrono::seconds(5));

    // An empty project still posts its (empty) menu.
    auto modes = app->project->modes;
    app->project->modes.clear();
    right_click(app->btn_upload);
    EXPECT_TRUE(labels(menu).empty());
    EXPECT_EQ(tk::call({"winfo", "exists", menu}), "1");
    app->project->modes = modes;
}

TEST_F(MainWindow, MixOpensALivePreviewPerClickAtTheCursorsMinute) {
    // Entries of earlier tests are still listed although the teardown has destroyed their windows.
    app->light_previews.clear();
    press(app->btn_live_mix);
    press(app->btn_live_mix);
    // A second click opens another window instead of raising the first.
    ASSERT_EQ(app->light_previews.size(), 2u);
    EXPECT_TRUE(app->light_previews[0]->running() && app->light_previews[1]->running());

    DayScheduleEditor& editor = *app->curve_editor;
    editor._sim_x.reset();
    // Without a cursor the preview reads the start of the day, minute 0.
    EXPECT_EQ(app->cursor_brightness(), app->active_mode->get_brightness_at(0));
    // A cursor on minute 721 reads minute 720, the editor's 2-minute grid.
    double x = 0;
    while (x < 2000 && editor._x_to_min(x) < 720) x += 0.05;
    while (x < 2000 && !(editor._x_to_min(x) == 720 && editor._x_to_min(x + 0.05) == 720)) x += 0.05;
    editor._sim_x = x;
    EXPECT_EQ(app->cursor_brightness(), app->active_mode->get_brightness_at(720));

    // Both windows follow the active mode's edits within a period.
    app->active_mode->steps[6]->brightness = {0, 0, 100, 0, 0};
    // More than two periods of 50 ms, so both windows have updated at least once.
    pump(120);
    for (auto& preview : app->light_previews)
        EXPECT_EQ(tk::call({preview->light_canvas, "itemcget", preview->light_rect, "-fill"}), "#ff4422");
    // The project is shared with the tests that follow, so the step does not keep the single red
    // channel.
    app->active_mode->steps[6]->brightness = {100, 80, 40, 25, 100};
}

TEST_F(MainWindow, TheSimulationPanelPicksASpeedAndResets) {
    EXPECT_EQ(text_of(app->lbl_sim_time), "00:00");
    EXPECT_EQ(text_of(app->btn_sim_play), "▶ PLAY");
    EXPECT_EQ(app->speed_var.get(), "x1");
    pick_in_combo_box(app->speed_cb, "x64");
    EXPECT_EQ(app->speed_var.get(), "x64");
    // Picking an entry has to reach both the displayed text and the number the simulation runs on:
    // x64 becomes 64.
    EXPECT_EQ(app->sim_speed, 64);

    app->toggle_simulation();
    ASSERT_TRUE(app->sim_running);
    // Time for a few simulation ticks, which switch the ring and the load read-out to live values.
    pump(150);
    EXPECT_TRUE(app->cyber_ring->is_simulating);
    // Searching backwards from position 0 is a test for the prefix; the figure after it depends on
    // how far the simulation got.
    EXPECT_EQ(text_of(app->right_aquaristik_widget->lbl_load_text).rfind("realLoad : ", 0), 0u);
    // RESET is pressed while the simulation is running, so it has to stop it as well as set the
    // clock back.
    press(find_button(app->sim_panel, "📄 RESET"));
    EXPECT_FALSE(app->sim_running);
    EXPECT_EQ(text_of(app->lbl_sim_time), "00:00");
    EXPECT_EQ(text_of(app->btn_sim_play), "▶ PLAY");
    app->toggle_simulation();  // the ring's look goes with PAUSE
    app->toggle_simulation();
    // Later tests share the panel, so the speed goes back to its starting value.
    pick_in_combo_box(app->speed_cb, "x1");
}

TEST_F(MainWindow, TheStepShownFeedsTheLeftReadOut) {
    const auto& steps = app->active_mode->steps;
    app->edit_step(steps[11]);  // 21:00, the last step: the next is the first, 06:00
    EXPECT_EQ(text_of(app->left_aquaristik_widget->lbl_sun_text), "Phase: SUNSET (Dusk)");
    EXPECT_EQ(text_of(app->left_aquaristik_widget->lbl_time_text), "Next : NEXT STEP (06:00)");
    app->edit_step(steps[2]);  // 08:00, levels averaging 26
    EXPECT_EQ(text_of(app->left_aquaristik_widget->lbl_sun_text), "Phase: RAMP UP (Dawn)");
    // 208 is 8 times the average level of 26, the same average the load row shows as a percentage.
    EXPECT_EQ(text_of(app->left_aquaristik_widget->lbl_par_text), "PAR  : 208 µmol/m²s");
    EXPECT_EQ(text_of(app->right_aquaristik_widget->lbl_load_text), "realLoad : 26 %");
}

TEST_F(MainWindow, ResizingGrowsOnlyTheWorkspaceColumnAndTheEditorRow) {
    struct Sizes {
        int sidebar, right, workspace, rows[4];
    };
    // Heights of the workspace's four grid rows.
    auto row_height = [](int row) {
        return tk::to_int(tk::split_list(tk::call({"grid", "bbox", app->right_workspace.path(), 0, row})).at(3));
    };
    // Sizes are read after a full update, because a geometry request has no effect on the widgets
    // until its events are handled.
    auto measure = [&](const char* geometry) {
        tk::call({"wm", "geometry", ".", geometry});
        tk::call({"update"});
        return Sizes{app->sidebar->frame.winfo_width(),
                     app->right_sidebar->frame.winfo_width(),
                     app->right_workspace.winfo_width(),
                     {row_height(0), row_height(1), row_height(2), row_height(3)}};
    };
    // The two calls run from left to right, so the window is left at 1400 x 950 for the position
    // checks further down.
    const Sizes wide = measure("1550x1020"), narrow = measure("1400x950");
    EXPECT_EQ(wide.sidebar, narrow.sidebar);
    EXPECT_EQ(wide.right, narrow.right);
    EXPECT_GE(narrow.sidebar + 20, 270);  // the column is at least 270 with its padding
    EXPECT_GE(narrow.right + 20, 270);
    // 1550 - 1400 = 150: all of the extra width goes to the workspace, as the equal sidebars above
    // require.
    EXPECT_EQ(wide.workspace - narrow.workspace, 150);
    // 1020 - 950 = 70, all of it in row 1; the other three rows keep their height.
    EXPECT_EQ(wide.rows[1] - narrow.rows[1], 70);
    for (int row : {0, 2, 3}) EXPECT_EQ(wide.rows[row], narrow.rows[row]) << row;
    EXPECT_GE(narrow.rows[0], 130);
    EXPECT_GE(narrow.rows[2], 90);
    EXPECT_GE(narrow.rows[3], 85);
    EXPECT_EQ(app->sim_panel.winfo_height(), 80);
    // The toolbar's packed buttons set its height: the lowest one is not cut off.
    EXPECT_LE(app->btn_set_active.winfo_rooty() + app->btn_set_active.winfo_height(),
              app->toolbar.winfo_rooty() + app->toolbar.winfo_height());
    // The controller block sits at the right edge, the ring between the two read-outs.
    EXPECT_LT(app->left_aquaristik_widget->frame.winfo_rootx(), tk::to_int(tk::call({"winfo", "rootx", app->cyber_ring->canvas})));
    EXPECT_LT(tk::to_int(tk::call({"winfo", "rootx", app->cyber_ring->canvas})), app->right_aquaristik_widget->frame.winfo_rootx());
    // Positions are counted from the screen's edge, so the block should end 20 pixels short of the
    // 1400-pixel window, at about 1380.
    EXPECT_NEAR(app->hardware_control_container.winfo_rootx() + app->hardware_control_container.winfo_width(), 1400 - 20, 2);
    // Back to the full size for the tests that run after this one.
    measure("1550x1020");
}

TEST_F(MainWindow, TheIndicatorsShowTheShownProfilesEffects) {
    ModePtr mode = app->active_mode;
    // Sets the four flags, refreshes, and returns each label as its text and colour joined, so one
    // comparison covers both.
    auto shown = [&](std::optional<bool> ws, std::optional<bool> hw, std::optional<bool> f, std::optional<bool> sf) {
        mode->weather_sync = ws;
        mode->has_weather = hw;
        mode->mode_fade = f;
        mode->smooth_fading = sf;
        app->update_global_status_indicators();
        return std::pair{text_of(app->sidebar->lbl_status_weather) + " " +
                             app->sidebar->lbl_status_weather.cget("text_color").str(),
                         text_of(app->sidebar->lbl_status_fade) + " " + app->sidebar->lbl_status_fade.cget("text_color").str()};
    };
    EXPECT_EQ(shown(false, true, std::nullopt, std::nullopt),
              (std::pair<std::string, std::string>{"🛰️ WEATHER ON #00FFCC", "🌓 JUMP ACTIVE #FFAA00"}));
    EXPECT_EQ(shown(std::nullopt, std::nullopt, false, true).second, "🌓 FADE ON #00FFCC");
    EXPECT_EQ(shown(std::nullopt, std::nullopt, std::nullopt, std::nullopt).first, "🛰️ WEATHER OFF #555577");
    EXPECT_EQ(app->sidebar->lbl_status_weather.cget("font").font(), ui::Font("Consolas", 10, "bold"));
    const std::string layout = tk::call({"pack", "info", app->sidebar->lbl_status_weather.path()});
    app->update_global_status_indicators();
    // A refresh changes text and colour but must not pack the labels again, which could alter
    // their order or padding.
    EXPECT_EQ(tk::call({"pack", "info", app->sidebar->lbl_status_weather.path()}), layout);
    EXPECT_EQ(tk::call({"pack", "slaves", app->sidebar->f_status_indicators.path()}),
              app->sidebar->lbl_status_weather.path() + " " + app->sidebar->lbl_status_fade.path());

    // No profile on the editor: both off. A missing fade label: neither label changes.
    ::testing::internal::CaptureStdout();
    // Set on the mode but not seen while the editor shows none: the indicators follow the editor's
    // profile, not the app's active mode.
    mode->has_weather = true;
    app->curve_editor->mode = nullptr;
    app->update_global_status_indicators();
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("'KEIN MODUS'"), std::string::npos);
    EXPECT_EQ(text_of(app->sidebar->lbl_status_weather), "🛰️ WEATHER OFF");
    app->curve_editor->mode = mode;
    // A copy of the handle, not of the widget. The label itself lives on while the sidebar's
    // member is empty, and is put back below.
    ui::Label fade = app->sidebar->lbl_status_fade;
    app->sidebar->lbl_status_fade = {};
    app->update_global_status_indicators();
    // The editor has its mode again and has_weather is still true, so a refresh would have
    // switched this to ON. Staying OFF shows that a missing fade label stops the update before the
    // first label is touched.
    EXPECT_EQ(text_of(app->sidebar->lbl_status_weather), "🛰️ WEATHER OFF");
    app->sidebar->lbl_status_fade = fade;
    mode->has_weather.reset();
}

TEST_F(MainWindow, ThePlayButtonGuardRestoresOnlyAStalePauseCaption) {
    // Imitates a button left in its running look while no simulation runs.
    app->btn_sim_play.configure({{"text", "⏸ PAUSE"}, {"fg_color", "#3A3A60"}, {"text_color", "#FFBB22"}, {"width", 90}});
    app->_global_ui_button_guard();
    EXPECT_EQ(text_of(app->btn_sim_play), "▶ PLAY");
    EXPECT_EQ(app->btn_sim_play.cget("fg_color").str(), "#2E2E50");
    EXPECT_EQ(app->btn_sim_play.cget("text_color").str(), "#00CC66");
    // The guard restores the whole idle look, width included (90 back to 80), not just the
    // caption.
    EXPECT_EQ(app->btn_sim_play.cget("width").integer(), 80);
    // The caption is PLAY by now, so the guard has nothing to mend and must leave this foreign
    // colour alone.
    app->btn_sim_play.configure({{"text_color", "#123456"}});
    app->_global_ui_button_guard();
    EXPECT_EQ(app->btn_sim_play.cget("text_color").str(), "#123456");
    // With a simulation running the PAUSE caption is right, and the guard must not touch it.
    app->sim_running = true;
    app->btn_sim_play.configure({{"text", "⏸ PAUSE"}});
    app->_global_ui_button_guard();
    EXPECT_EQ(text_of(app->btn_sim_play), "⏸ PAUSE");
    app->sim_running = false;
    // Clears the colour and caption set by hand, so the shared button is idle again.
    app->_show_play_button_idle();
}

TEST_F(MainWindow, TheMonitorAndStepCountRefreshOnDemand) {
    auto labels = [] {
        std::string out;
        for (const ui::Label& l : app->monitor_pct_labels) out += text_of(l) + " ";
        return out;
    };
    // Zeroes all five first, so that the shorter list in the next call shows which labels it
    // leaves untouched.
    app->update_dashboard_bars({0, 0, 0, 0, 0});
    app->update_dashboard_bars({42, 42.5, 100});
    EXPECT_EQ(labels(), "42% 42.5% 100% 0% 0% ");
    // The bar takes a fraction: 42.5 % is 0.425.
    EXPECT_DOUBLE_EQ(app->monitor_bars[1].get(), 0.425);
    app->update_dashboard_bars({1, 2, 3, 4, 5, 6, 7});
    // Values past the fifth have no bar and are dropped.
    EXPECT_EQ(labels(), "1% 2% 3% 4% 5% ");
    app->update_dashboard_bars({});
    app->update_dashboard_bars({9, 9, "x", 9, 9});
    // The empty list changed nothing. The text in third place stopped the next update there: the
    // first two labels show 9, the others keep 3, 4 and 5, and no exception reaches the caller.
    EXPECT_EQ(labels(), "9% 9% 3% 4% 5% ");

    app->right_sidebar->clouds_active = true;
    app->update_live_timestep_counter();
    // The 12 stored steps plus one for the clouds.
    EXPECT_EQ(text_of(app->sidebar->lbl_zeit_title), "TIME STEPS (13)");
    app->right_sidebar->clouds_active = false;
    ModePtr mode = app->active_mode;
    // With no active mode the counter shows 0 instead of reading through the null pointer.
    app->active_mode = nullptr;
    app->update_live_timestep_counter();
    EXPECT_EQ(text_of(app->sidebar->lbl_zeit_title), "TIME STEPS (0)");
    app->active_mode = mode;

    app->_detect_dashboard_bar_names();
    EXPECT_NE(since->text().find("🔍 Widget-Detector: Dashboard-Bars found as 'VantorApp::monitor_bars'"),
              std::string::npos);
}

TEST_F(MainWindow, TheLogoIsAHandThatOpensTheVendorSite) {
    ASSERT_FALSE(app->lbl_logo_brand.is_null());
    EXPECT_EQ(app->app_logo_img.width(), 74);
    EXPECT_EQ(app->lbl_logo_brand.cget("cursor").str(), "hand2");
    ScratchDir dir;
    const fs::path log = dir / "browser.log";
    // Points the app at a recording script in place of a real browser. Both variables are set
    // before the click because the launched process takes its environment from this one.
    setenv("KORVELT_BROWSER", KORVELT_SOURCE_DIR "/tests/peers/record_browser.sh", 1);
    setenv("KORVELT_TEST_BROWSER_LOG", log.c_str(), 1);
    tk::call({"event", "generate", app->lbl_logo_brand.path(), "<Button-1>", "-x", 10, "-y", 10});
    // The script runs as a separate process and may start late, so the log file is polled for up
    // to 5 seconds.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!fs::exists(log) && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(fs::exists(log) ? read_file(log) : "", "1\nhttp://127.0.0.1:18084/\n");
    // The environment belongs to the whole test program, so the override is removed again.
    unsetenv("KORVELT_BROWSER");
    unsetenv("KORVELT_TEST_BROWSER_LOG");
}

// The text a kit label draws (its canvas text item), which may be cut short.
std::string drawn_text(const ui::Widget& label) {
    // A kit label is drawn on a canvas, so its visible text is the canvas's text item. The label's
    // own text option keeps the full string and would hide a cut.
    for (const std::string& item : tk::split_list(tk::call({label.path(), "find", "all"})))
        if (tk::call({label.path(), "type", item}) == "text") return tk::call({label.path(), "itemcget", item, "-text"});
    return "";
}

// The first column past the widget in screen coordinates, so a neighbour that starts exactly there
// does not overlap it.
int right_edge(const ui::Widget& w) { return w.winfo_rootx() + w.winfo_width(); }

TEST_F(MainWindow, EveryLevelAndChannelNameShowsWholeOrEndsInAnEllipsis) {
    auto full = std::make_shared<Mode>("Full");
    // Every level is 100, which gives the widest percentage a row has to hold. Minute 1439 is the
    // last one of the day.
    for (int minute : {0, 480, 1439}) full->steps.push_back(std::make_shared<Step>(minute, std::vector<int>(5, 100), true));
    std::vector<ModePtr> modes{full};
    app->select_profile(modes, 0);
    const std::vector<std::string> names = app->project->ch_names;
    app->project->ch_names[2] = "Channel 3 – Deep Red with a far longer name";
    // The name is written to the project and to the row's variable, because this test sets them
    // directly instead of typing into the field.
    app->bars_widget->rows[2].name_var.set(app->project->ch_names[2]);
    ui::Widget first_monitor_name = app->monitor_panel.winfo_children().at(0).winfo_children().at(0);
    const std::string monitor_name = first_monitor_name.cget("text").str();
    first_monitor_name.configure({{"text", "Channel 1 – Cool White of the far longer kind"}});

    for (const char* geometry : {"1400x950", "1550x1020"}) {
        tk::call({"wm", "geometry", ".", geometry});
        tk::call({"update"});
        const int panel_right = right_edge(app->sidebar->frame);
        ASSERT_EQ(app->step_list->step_rows.size(), 3u);
        for (const ui::Frame& row : app->step_list->step_rows) {
            const ui::Button edit = find_button(row, "Edit");
            int levels = 0;
            for (const ui::Widget& w : descendants(row)) {
                // Picks out the level labels by their text, since a row also holds other widgets.
                if (!w.is<ui::Label>() || w.cget("text").str() != "100%") continue;
                ++levels;
                EXPECT_EQ(tk::call({"winfo", "ismapped", w.path()}), "1") << geometry;
                // At least as wide as the text measures in its own font, so no digit is clipped.
                EXPECT_GE(w.winfo_width(), w.cget("font").font().measure("100%")) << geometry;
                EXPECT_LE(right_edge(w), edit.winfo_rootx()) << geometry;
            }
            // Guards the loop above: if a level label were missing, its checks would simply not
            // run.
            EXPECT_EQ(levels, 5) << geometry;
            EXPECT_LE(right_edge(edit), panel_right) << geometry;
        }

        // The monitor's names and the bars' name fields: whole, or their start and "…".
        for (const ui::Widget& column : app->monitor_panel.winfo_children()) {
            const ui::Widget name = column.winfo_children().at(0);
            const std::string text = name.cget("text").str(), shown = drawn_text(name);
            EXPECT_LE(name.cget("font").font().measure(shown), name.winfo_width()) << geometry << " " << shown;
            if (shown != text) {
                // The ellipsis is three bytes in UTF-8, so the last three bytes are compared with
                // it and the rest before it must be the start of the full name.
                EXPECT_EQ(shown.substr(shown.size() - 3), "…") << shown;
                EXPECT_EQ(text.rfind(shown.substr(0, shown.size() - 3), 0), 0u) << shown;
            }
        }
        for (const ChannelBarsWidget::Row& r : app->bars_widget->rows) {
            const std::string text = r.name_var.get(), shown = r.shown_name.get();
            // The field shows a variable of its own that holds the shortened name, while the full
            // name stays in `name_var`.
            EXPECT_EQ(tk::call({r.name_field, "cget", "-textvariable"}), r.shown_name.name());
            EXPECT_LE(ui::Font("Consolas", 11).measure(shown), tk::to_int(tk::call({"winfo", "width", r.name_field})))
                << shown;
            if (shown != text) {
                EXPECT_EQ(shown.substr(shown.size() - 3), "…") << shown;
                EXPECT_EQ(text.rfind(shown.substr(0, shown.size() - 3), 0), 0u) << shown;
            }
        }
        // One picture per window size, stored in the build directory under the geometry's name.
        const fs::path shot = fs::path(KORVELT_BINARY_DIR) / (std::string("mainwindow_") + geometry + ".png");
        EXPECT_EQ(run_process({"import", "-window", "root", "-crop", std::string(geometry) + "+0+0", shot.string()}).exit_code, 0);
    }
    // Beyond ending in an ellipsis, the cut has to leave a useful part of the name; an ellipsis
    // alone would pass the checks above.
    EXPECT_EQ(app->bars_widget->rows[2].shown_name.get().rfind("Channel 3 – Deep", 0), 0u);
    EXPECT_EQ(drawn_text(first_monitor_name).rfind("Channel 1 – Cool", 0), 0u) << drawn_text(first_monitor_name);
    first_monitor_name.configure({{"text", monitor_name}});

    // With the focus the field edits the whole name, and gives it back cut once it leaves.
    ChannelBarsWidget::Row& deep = app->bars_widget->rows[2];
    // Forced, because Tk otherwise only remembers the wish until the application itself has the
    // focus.
    tk::call({"focus", "-force", deep.name_field});
    tk::call({"update"});
    EXPECT_EQ(tk::call({deep.name_field, "get"}), "Channel 3 – Deep Red with a far longer name");
    tk::call({"focus", "-force", "."});
    tk::call({"update"});
    // Leaving the field must not write the shortened text back: the project keeps the whole name
    // while the field shows the cut one.
    EXPECT_EQ(app->project->ch_names[2], "Channel 3 – Deep Red with a far longer name");
    EXPECT_NE(tk::call({deep.name_field, "get"}), app->project->ch_names[2]);

    app->project->ch_names = names;
    // Writes the original names back to the rows as well, stopping at the shorter of the two
    // lists.
    for (size_t i = 0; i < names.size() && i < app->bars_widget->rows.size(); ++i) app->bars_widget->rows[i].name_var.set(names[i]);
}

TEST_F(MainWindow, ScreenshotAtMiddayWithAPreview) {
    // Takes away any hover look or tooltip an earlier test may have left, so it does not end up in
    // the picture.
    for (const ui::Button& b : {app->btn_save_json, app->btn_load_json, app->btn_live_mix, app->btn_upload,
                                app->btn_time_sync, app->btn_clear_hw, app->btn_set_active})
        leave(b);
    app->reset_simulation();
    app->curve_editor->set_sim_position(720);
    // The editor's cursor and the app's handler both get minute 720, so the curve and the
    // read-outs show the same time of day.
    app->handle_timeline_simulation_moved(720);
    app->edit_step(app->active_mode->steps[6]);
    tk::call({"update"});
    pump(100);
    const fs::path shot = fs::path(KORVELT_BINARY_DIR) / "mainwindow.png";
    ProcessResult r = run_process({"import", "-window", "root", "-crop", "1550x1020+0+0", shot.string()});
    EXPECT_EQ(r.exit_code, 0) << r.err;

    press(app->btn_live_mix);
    // The newest preview is the last in the list; earlier tests may have left entries before it.
    LightPreviewWindow& preview = *app->light_previews.back();
    tk::call({"wm", "geometry", preview.window.path(), "+1490+40"});
    // The picture is taken by window id, which needs a window that is already on the screen.
    tk::pump_until([&] { return tk::call({"winfo", "ismapped", preview.window.path()}) == "1"; }, std::chrono::seconds(2));
    pump(150);
    r = run_process({"import", "-window", tk::call({"winfo", "id", preview.window.path()}),
                     (fs::path(KORVELT_BINARY_DIR) / "preview.png").string()});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // The expected colour is worked out from the mode and the project's colours at minute 720, so
    // this ties the preview to the cursor set above and not to a fixed value.
    EXPECT_EQ(tk::call({preview.light_canvas, "itemcget", preview.light_rect, "-fill"}),
              ui::to_hex_lower(mix_color(app->active_mode->get_brightness_at(720), app->project->ch_colors)));
}

}  // namespace
