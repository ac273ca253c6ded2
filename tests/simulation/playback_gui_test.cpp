// The simulated day on the real main window, streamed to the fake controller.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/vantor_app.h"
#include "editor/day_schedule_editor.h"
#include "mainwindow/glow_indicator.h"
#include "model/channels.h"
#include "sidebars/mode_sidebar.h"
#include "sidebars/right_sidebar.h"
#include "slots/step_list.h"
#include "support/fake_controller.h"
#include "support/test_studio.h"
#include "support/tk_fixture.h"
#include "tk/events.h"
#include "tk/interp.h"
#include "util/process.h"
#include "util/random.h"

using namespace korvelt;
using namespace korvelt::testing;

namespace {

// Plays simulated days on the real main window and compares what the window shows with what the
// fake controller receives. The tests share one window and one controller, so each starts from a
// stopped simulation at x1 with the recorded datagrams cleared. A test puts its own profile into
// the first slot, starts play by button or call, and then pumps the Tk event loop, because ticks
// and log lines arrive through it. Labels, log, ring, canvas and datagrams are read only after
// that pumping, or straight after a call whose effect is immediate.
StepPtr step(long long minute, std::vector<int> levels, bool fade = true) {
    return std::make_shared<Step>(minute, std::move(levels), fade);
}

class Playback : public ::testing::Test {
protected:
    // The window and controller must both exist before they are attached, and the final update
    // lets Tk handle its pending events before the first test.
    static void SetUpTestSuite() {
        controller = &shared_fake_controller();  // before the window reads the settings
        app = &test_studio();
        controller->attach(*app);
        tk::call({"update"});
    }
    // Brings the shared window back to a known state whatever the previous test left. The pump
    // comes before the controller's reset so that datagrams still on their way are recorded first
    // and then dropped, not counted in the next test.
    void SetUp() override {
        if (app->sim_running) app->toggle_simulation();
        app->reset_simulation();
        app->change_sim_speed("x1");
        app->speed_var.set("x1");
        pump(50);
        controller->reset();
    }

    static std::string log_text() { return studio_log(*app); }
    // Each search restarts one character after the last hit. Counting "\n" this way gives the
    // number of log lines.
    static size_t count_in_log(const std::string& text) {
        const std::string log = log_text();
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    }
    // Tk returns the tag's ranges as one flat list of start and end indexes, so the loop takes
    // them in pairs and joins the text between them. The result is empty when nothing carries the
    // tag.
    static std::string logged_at(const std::string& level) {
        std::string out;
        const auto ranges = tk::split_list(tk::call({app->sidebar->log_box.text_path(), "tag", "ranges", level}));
        for (size_t i = 0; i + 1 < ranges.size(); i += 2)
            out += tk::call({app->sidebar->log_box.text_path(), "get", ranges[i], ranges[i + 1]});
        return out;
    }
    // The condition is never true, so the event loop runs for the full time. A plain sleep would
    // hold up the timers that drive the playback.
    static void pump(int ms) { tk::pump_until([] { return false; }, std::chrono::milliseconds(ms)); }
    static bool pump_until(const std::function<bool()>& done, int ms = 5000) {
        return tk::pump_until(done, std::chrono::milliseconds(ms));
    }

    // Makes `mode` the edited profile of slot 1 and shows it.
    static void edit(ModePtr mode) {
        app->project->modes[0] = mode;
        app->select_profile(app->project->modes, 0);
    }
    // Five steps with five levels each. The step at 1080 has fade off, so the day holds a jump as
    // well as fades.
    static ModePtr reef_day() {
        auto mode = std::make_shared<Mode>("Reef Day");
        mode->steps = {step(0, {0, 0, 0, 0, 5}), step(480, {20, 10, 0, 10, 60}), step(720, {90, 70, 30, 40, 100}),
                       step(1080, {60, 50, 20, 30, 90}, false), step(1260, {0, 0, 0, 0, 10})};
        return mode;
    }
    static std::vector<std::string> monitor_texts() {
        std::vector<std::string> out;
        for (const auto& l : app->monitor_pct_labels) out.push_back(l.cget("text").str());
        return out;
    }
    // Asks the canvas for the type of each item in turn. Callers compare counts from before and
    // after an action, since the canvas may hold other items of that type.
    static int canvas_items_of_type(const std::string& type) {
        int n = 0;
        for (const auto& id : tk::split_list(tk::call({app->curve_editor->canvas, "find", "all"})))
            n += tk::call({app->curve_editor->canvas, "type", id}) == type;
        return n;
    }

    // Borrowed from the shared test support and not deleted here. Being static, both can be used
    // in the static helpers and in lambdas without a capture.
    static inline VantorApp* app = nullptr;
    static inline FakeController* controller = nullptr;
};

TEST_F(Playback, AWholeDayAtX256StreamsEveryTickButTheDaysEnd) {
    edit(reef_day());
    // Picks through the widget so that its own handler runs. The text variable and the numeric
    // speed are separate values, and both have to follow.
    pick_in_combo_box(app->speed_cb, "x256");
    EXPECT_EQ(app->speed_var.get(), "x256");
    EXPECT_EQ(app->sim_speed, 256);
    // Typed text never reaches the box, so the speed shown is the speed played.
    const std::string field = app->speed_cb.path() + ".kv_entry";
    // Tk sends generated key events to the window that has the focus. Without forcing it, the keys
    // could miss the entry and the check below would pass without testing it.
    tk::call({"focus", "-force", field});
    for (const char* key : {"BackSpace", "BackSpace", "BackSpace", "1"})
        tk::call({"event", "generate", field, "<KeyPress>", "-keysym", key});
    EXPECT_EQ(app->speed_var.get(), "x256");

    app->btn_sim_play.invoke();
    EXPECT_TRUE(app->sim_running);
    EXPECT_EQ(app->btn_sim_play.cget("text").str(), "⏸ PAUSE");
    EXPECT_TRUE(app->cyber_ring->is_simulating);
    EXPECT_EQ(app->lbl_sim_time.cget("text").str(), "00:25");  // the first tick runs at once
    ASSERT_TRUE(pump_until([] { return count_in_log("🏁 Daylight simulation completed.") == 1; }));

    EXPECT_TRUE(controller->wait_for_datagrams(56, std::chrono::seconds(2)));
    // Gives a surplus datagram time to arrive, so that the exact count below can catch it.
    pump(100);
    const std::vector<std::string> sent = controller->datagrams();
    // A tick at x256 moves 25.6 minutes. The 56th reaches 1433.6, which is 23:53, and the 57th
    // passes 1440, ending the day without a datagram.
    ASSERT_EQ(sent.size(), 56u);
    // Minute 25.6 of the fade from 0 to 480 (1, 1, 0, 1, 8 percent), then 23:53 on the last.
    EXPECT_EQ(sent.front(), R"({"cmd": "live_stream", "ch": [10, 10, 0, 10, 82]})");
    // Percent is scaled to 0 to 1023 and rounded: 8 percent is 81.84 and goes out as 82, 10
    // percent is 102.3 and goes out as 102.
    EXPECT_EQ(sent.back(), R"({"cmd": "live_stream", "ch": [0, 0, 0, 0, 102]})");

    EXPECT_NE(log_text().find("Simulation started (Speed: x256)."), std::string::npos);
    EXPECT_FALSE(app->sim_running);
    EXPECT_EQ(app->sim_job, 0u);
    EXPECT_EQ(app->_sim_float, 0.0);
    EXPECT_EQ(app->lbl_sim_time.cget("text").str(), "00:00");
    EXPECT_EQ(app->btn_sim_play.cget("text").str(), "▶ PLAY");
    EXPECT_EQ(app->btn_sim_play.cget("fg_color").str(), "#3A3A60");  // the pause background stays
    EXPECT_FALSE(app->cyber_ring->is_simulating);
    EXPECT_EQ(app->cyber_ring->status_text, "READY");
    // The display has gone back to minute 0, so the fifth channel shows the first step's 5 percent
    // and not the 10 percent of the last datagram.
    EXPECT_EQ(monitor_texts(), (std::vector<std::string>{"0%", "0%", "0%", "0%", "5%"}));
}

TEST_F(Playback, PauseKeepsTheMinuteAndPlayResumesAtTheCursorsEvenMinute) {
    edit(reef_day());
    pick_in_combo_box(app->speed_cb, "x8");
    // Play starts from the curve editor's cursor. From 500 at 0.8 minutes a tick, passing 540
    // takes about 50 ticks.
    app->curve_editor->set_sim_position(500);
    app->toggle_simulation();
    ASSERT_TRUE(pump_until([] { return app->_sim_float > 540.0; }));
    app->toggle_simulation();
    EXPECT_FALSE(app->sim_running);
    EXPECT_EQ(app->sim_job, 0u);
    EXPECT_EQ(app->btn_sim_play.cget("fg_color").str(), "#2E2E50");
    EXPECT_FALSE(app->cyber_ring->is_simulating);
    EXPECT_NE(log_text().find("Simulation paused."), std::string::npos);

    const double paused_at = app->_sim_float;
    const std::string label = app->lbl_sim_time.cget("text").str();
    const size_t sent = controller->datagrams().size();
    // A timer left alive by the pause would move the label or send a datagram in this time.
    pump(200);
    EXPECT_EQ(app->lbl_sim_time.cget("text").str(), label);
    EXPECT_EQ(controller->datagrams().size(), sent);

    app->toggle_simulation();
    // Taking one x8 tick of 0.8 minutes off the current value gives the minute play started from.
    const double resumed_from = app->_sim_float - 0.8;  // the first tick has run
    EXPECT_NEAR(resumed_from, std::round(resumed_from), 1e-9);
    EXPECT_EQ(static_cast<long long>(std::round(resumed_from)) % 2, 0);
    EXPECT_LE(resumed_from, paused_at);
    // The cursor may lie slightly behind the paused minute. A pause at 541.6, for example, allows
    // a start from 539 up to 541.6, and the only even minute there is 540.
    EXPECT_GE(resumed_from, std::floor(paused_at) - 2);

    // RESET while running: stopped, minute 0 everywhere, no log line, the ring still simulating.
    const size_t log_lines = count_in_log("\n");
    app->reset_simulation();
    EXPECT_FALSE(app->sim_running);
    EXPECT_EQ(app->sim_job, 0u);
    EXPECT_EQ(app->lbl_sim_time.cget("text").str(), "00:00");
    // The cursor is stored as a canvas x position, so the expected minute goes through the
    // editor's own conversion.
    EXPECT_DOUBLE_EQ(*app->curve_editor->_sim_x, app->curve_editor->_tx(0));
    EXPECT_EQ(monitor_texts(), (std::vector<std::string>{"0%", "0%", "0%", "0%", "5%"}));
    EXPECT_TRUE(app->cyber_ring->is_simulating);
    // Lets a late log line appear before the lines are counted again.
    pump(50);
    EXPECT_EQ(count_in_log("\n"), log_lines);
}

TEST_F(Playback, ABrokenScheduleStopsThePlaybackWithOneErrorLine) {
    auto broken = std::make_shared<Mode>("Broken");
    // The first step has three levels where a fade needs five, so a minute between 0 and 100
    // cannot be interpolated.
    broken->steps = {step(0, {10, 10, 10}), step(100, {20, 20, 20, 20, 20})};
    edit(broken);
    // The first tick runs inside this call and fails there, which is why the stopped state can be
    // checked without pumping.
    app->toggle_simulation();
    EXPECT_FALSE(app->sim_running);
    EXPECT_EQ(app->sim_job, 0u);
    EXPECT_EQ(app->btn_sim_play.cget("text").str(), "▶ PLAY");
    EXPECT_FALSE(app->cyber_ring->is_simulating);
    // The result is not used, because the count on the next line is what fails if the message
    // never came.
    pump_until([] { return logged_at("err").find("Simulation stopped") != std::string::npos; });
    EXPECT_EQ(count_in_log("Simulation stopped"), 1u);
    pump(100);
    EXPECT_TRUE(controller->datagrams().empty());
}

TEST_F(Playback, TheStormButtonAddsAndRemovesItsStep) {
    // The test keeps its own pointer to the mode given to the window, so steps the button adds or
    // removes are visible through it.
    ModePtr day = reef_day();
    edit(day);
    // Makes the drawn storm time repeatable. The checks below accept the whole range from 780 to
    // 1080, 13:00 to 18:00, and do not depend on this seed.
    seed_random(17);
    const int triangles = canvas_items_of_type("polygon");
    app->right_sidebar->btn_storm_toggle.invoke();
    ASSERT_TRUE(app->current_random_storm_time);
    const long long at = *app->current_random_storm_time;
    EXPECT_GE(at, 780);
    EXPECT_LE(at, 1080);
    ASSERT_EQ(day->steps.size(), 6u);
    EXPECT_TRUE(std::any_of(day->steps.begin(), day->steps.end(),
                            [&](const StepPtr& s) { return s->storm_fx_active && s->time_min == at; }));
    EXPECT_EQ(app->step_list->step_rows.size(), 6u);
    EXPECT_EQ(app->sidebar->lbl_zeit_title.cget("text").str(), "TIME STEPS (6)");
    EXPECT_EQ(canvas_items_of_type("polygon"), triangles + 1);
    EXPECT_EQ(app->right_sidebar->btn_storm_toggle.cget("text").str(), "ON");
    EXPECT_NE(log_text().find("Thunderstorm armed!"), std::string::npos);
    EXPECT_DOUBLE_EQ(*app->curve_editor->_sim_x, app->curve_editor->_tx(static_cast<double>(at)));

    // Clouds on count once more in the label.
    app->right_sidebar->btn_clouds_toggle.invoke();
    EXPECT_EQ(app->sidebar->lbl_zeit_title.cget("text").str(), "TIME STEPS (8)");
    // Clouds go off again before the storm does, so that the label can fall back to the bare five
    // steps and no cloud setting is left on the shared window.
    app->right_sidebar->btn_clouds_toggle.invoke();

    app->right_sidebar->btn_storm_toggle.invoke();
    EXPECT_EQ(day->steps.size(), 5u);
    EXPECT_EQ(app->step_list->step_rows.size(), 5u);
    EXPECT_EQ(app->sidebar->lbl_zeit_title.cget("text").str(), "TIME STEPS (5)");
    EXPECT_EQ(canvas_items_of_type("polygon"), triangles);
    EXPECT_EQ(app->right_sidebar->btn_storm_toggle.cget("text").str(), "OFF");
}

TEST_F(Playback, AcclimatizationDimsTheScreenButNotTheStream) {
    auto flat = std::make_shared<Mode>("Flat");
    flat->steps = {step(0, {80, 50, 1, 0, 100})};
    edit(flat);
    const double now = 1'780'000'000.0;
    // A fixed clock keeps the acclimatization at its very start, where the light is halved. With
    // real time the factor could drift during the test.
    app->wall_clock = [now] { return now; };
    app->right_sidebar->acclim_days_cb.set("7 Days");
    app->right_sidebar->btn_acclim_toggle.invoke();
    EXPECT_EQ(app->right_sidebar->btn_acclim_toggle.cget("text").str(), "🟢 ACTIVE");
    EXPECT_TRUE(app->verdigo->modules.fish_acclimation.value_or(false));
    EXPECT_EQ(app->acclim_total_days, 7.0);
    EXPECT_NE(logged_at("warn").find("Acclimatization mode for 7 Days started!"), std::string::npos);

    app->handle_timeline_simulation_moved(0);
    // Half of 80, 50 and 100 is 40, 25 and 50, while the third channel's 1 percent becomes 0.5 and
    // shows as 0%.
    EXPECT_EQ(monitor_texts(), (std::vector<std::string>{"40%", "25%", "0%", "0%", "50%"}));
    EXPECT_DOUBLE_EQ(app->monitor_bars[0].get(), 0.4);

    // One tick of play: the monitor dimmed, the datagram not.
    app->toggle_simulation();
    // Play runs its first tick at once and this second toggle pauses before the event loop can run
    // another, so one datagram is expected.
    app->toggle_simulation();
    ASSERT_TRUE(controller->wait_for_datagrams(1, std::chrono::seconds(2)));
    // These are the undimmed levels: 80 percent is 818.4, sent as 818. A halved stream would begin
    // with 409.
    EXPECT_EQ(controller->datagrams().front(), R"({"cmd": "live_stream", "ch": [818, 512, 10, 0, 1023]})");
    EXPECT_EQ(monitor_texts()[4], "50%");

    // Ten days on, the next display ends the acclimatization and shows full light.
    app->wall_clock = [now] { return now + 10 * 86400.0; };
    app->handle_timeline_simulation_moved(0);
    EXPECT_FALSE(app->right_sidebar->acclim_active);
    EXPECT_EQ(monitor_texts(), (std::vector<std::string>{"80%", "50%", "1%", "0%", "100%"}));
    EXPECT_EQ(app->right_sidebar->btn_acclim_toggle.cget("text").str(), "❌ Inactive");
    EXPECT_NE(log_text().find("Acclimatization mode stopped."), std::string::npos);
    // The window outlives this test, so the real clock has to be put back for the tests that
    // follow.
    app->wall_clock = unix_time_now;
}

// For people to look at, not asserts. Run by hand:
//   gui_simulation --gtest_also_run_disabled_tests --gtest_filter='*Screenshot*'
// The picture lands in the build folder as playback.png.
TEST_F(Playback, DISABLED_ScreenshotAtX8MiddayWithCloudsAndStorm) {
    edit(reef_day());
    seed_random(5);
    app->right_sidebar->btn_clouds_toggle.invoke();
    app->right_sidebar->btn_storm_toggle.invoke();
    pick_in_combo_box(app->speed_cb, "x8");
    app->curve_editor->set_sim_position(700);
    app->toggle_simulation();
    pump_until([] { return app->_sim_float > 760.0; });
    app->toggle_simulation();
    // Draws the paused state before the external import command captures the whole screen.
    tk::call({"update"});
    const auto shot = std::filesystem::path(KORVELT_BINARY_DIR) / "playback.png";
    EXPECT_EQ(run_process({"import", "-window", "root", shot.string()}).exit_code, 0);
    app->right_sidebar->btn_storm_toggle.invoke();
    app->right_sidebar->btn_clouds_toggle.invoke();
}

}  // namespace
