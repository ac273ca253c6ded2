// The day editor on a real Tk canvas, driven with generated pointer events.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "editor/day_schedule_editor.h"
#include "editor/timeline_geometry.h"
#include "editor_fixtures.h"
#include "support/tk_fixture.h"
#include "tk/events.h"
#include "tk/interp.h"
#include "ui/button.h"
#include "ui/widget.h"

using namespace korvelt;
using korvelt::testing::make_step;
using korvelt::testing::minutes_of;

namespace {

// Stands in for the application around the editor: it answers the editor's two questions from
// plain fields and records what the editor sends back, so a test can set the state first and
// compare the calls afterwards.
class FakeHost : public EditorHost {
public:
    // Tests swap this pointer at any time. Null makes the editor fall back to the project's
    // current mode.
    ModePtr active;
    bool running = false;
    std::vector<std::string> tooltips;
    int hides = 0;
    std::vector<std::string> phases;
    std::vector<int> loads;

    ModePtr active_mode() const override { return active; }
    bool sim_running() const override { return running; }
    void show_tooltip(int, int, const std::string& text) override { tooltips.push_back(text); }
    void hide_tooltip() override { ++hides; }
    // Joins the three arguments into one string, such as "RAMP UP (Dawn)|NEXT STEP (10:00)|200",
    // so that a single comparison covers phase, next step and PAR.
    void update_phase_widget(const std::string& phase, const std::string& next, int par) override {
        phases.push_back(phase + "|" + next + "|" + std::to_string(par));
    }
    // Keeps the LED load alone; the other two values are dropped and no test here checks them.
    void update_hardware_widget(double, int, int led_load) override { loads.push_back(led_load); }
};

// Builds a fresh editor for each test in a real window with a canvas 1000 px wide. The tests put
// steps straight into the mode, call redraw(), send pointer events and then read the model, the
// widgets and the recorded callbacks.
class EditorGui : public korvelt::testing::TkTest {
protected:
    void SetUp() override {
        TkTest::SetUp();
        project = std::make_shared<Project>();
        host.active = std::make_shared<Mode>("Day");
        // Both callbacks capture the fixture, and the first one goes through `editor`, so it can
        // only run once this assignment is done.
        editor = std::make_unique<DayScheduleEditor>(
            top + ".ed", project, &host,
            [this] {
                const ModePtr m = editor->edited_mode();
                // Copies the minutes at the moment of the report, in storage order. That is how a
                // test can tell whether the steps were sorted before the report or after it.
                on_change_calls.push_back(m ? minutes_of(m->steps) : std::vector<int>{});
            },
            [this](int minute) { hovered.push_back(minute); });
        tk::call({"pack", editor->path(), "-fill", "both", "-expand", 1});
        // The window is 16 px wider than the canvas width awaited below.
        tk::call({"wm", "geometry", top, "1016x520+0+0"});
        // Tk lays windows out in its event loop, so the size is not there right after the geometry
        // call. Every pixel position in these tests assumes a width of 1000 and would miss its
        // marker without this wait.
        pump_until([this] { return editor->canvas_size().width == 1000; });
        // The delete question is answered by the tests themselves, except where the real
        // dialog is under test.
        real_confirm = editor->confirm_delete;
        // Stores the answer instead of giving it, which lets a test look at the state between the
        // question and the YES.
        editor->confirm_delete = [this](const std::string& time_text, std::function<void()> yes) {
            asked.push_back(time_text);
            pending_yes = std::move(yes);
        };
    }
    void TearDown() override {
        // The members are destroyed only after TearDown has returned, so without this reset the
        // editor would outlive the base fixture's cleanup.
        editor.reset();
        TkTest::TearDown();
    }

    // Dereferences host.active, so it must not be used once a test has set that to null;
    // project->mode() is the way in then.
    Mode& mode() { return *host.active; }
    // The whole pixel that the pointer conversion reads as an even `minute`.
    double x_of(int minute) { return std::ceil(editor::tx(minute, 1000)); }
    int height() { return editor->canvas_size().height; }

    // Coordinates are truncated to whole pixels: tx(600, 1000) + 10 is 466.25 and arrives as 466.
    // Distances near the catch radius have to be worked out from the truncated value.
    void event(const char* ev, double x, double y) {
        tk::call({"event", "generate", editor->canvas, ev, "-x", static_cast<int>(x), "-y", static_cast<int>(y)});
    }
    void press(double x, double y = 30) {
        event("<ButtonPress-1>", x, y);
    }
    void release(double x, double y = 30) { event("<ButtonRelease-1>", x, y); }
    // A generated event carries no button state of its own, even after press(). Without the state
    // mask Tk would treat this as plain hovering and not as a drag.
    void motion_b1(double x, double y = 30) {
        tk::call({"event", "generate", editor->canvas, "<Motion>", "-x", static_cast<int>(x), "-y",
                  static_cast<int>(y), "-state", 256});  // Button1 held
    }
    std::string text_of(const std::string& w) { return tk::call({w, "cget", "-text"}); }
    std::string text_of(const ui::Widget& w) { return w.cget("text").str(); }
    // Asks for the geometry manager, not for visibility: the answer is "pack" while the widget is
    // packed and empty after it has been unpacked, with no need to wait for the window to be
    // mapped.
    bool shown(const std::string& w) { return tk::call({"winfo", "manager", w}) == "pack"; }
    // Counts the canvas text items whose text matches exactly. The type is checked first because
    // Tk raises an error when asked for -text on a line or a rectangle.
    int items_with_text(const std::string& text) {
        int n = 0;
        for (const auto& id : tk::split_list(tk::call({editor->canvas, "find", "all"}))) {
            if (tk::call({editor->canvas, "type", id}) == "text" &&
                tk::call({editor->canvas, "itemcget", id, "-text"}) == text)
                ++n;
        }
        return n;
    }

    FakeHost host;
    std::shared_ptr<Project> project;
    std::unique_ptr<DayScheduleEditor> editor;
    // One entry per report, each holding the minutes of the edited mode at that time.
    std::vector<std::vector<int>> on_change_calls;
    std::vector<int> hovered;
    std::vector<std::string> asked;
    // Set when the editor asks about a delete; calling it is the YES, and leaving it alone is the
    // same as no answer.
    std::function<void()> pending_yes;
    // The editor's own dialog, saved before SetUp replaces it.
    DayScheduleEditor::ConfirmDelete real_confirm;
};

}  // namespace

TEST_F(EditorGui, StartsWithCanvasAndLabelsAndAHiddenInspector) {
    EXPECT_TRUE(shown(editor->canvas));
    EXPECT_FALSE(shown(editor->edit_frame));
    EXPECT_EQ(text_of(editor->info_lbl), "");
    EXPECT_EQ(text_of(editor->hint_lbl),
              "Click = Step  |  Drag = move |  Right-click = delete  |  Mouse wheel = brightness");
    EXPECT_EQ(text_of(editor->edit_stats_lbl), "⚡ Avg Power: 0%  |  ⏳ Duration: 0 min ⚡");
    EXPECT_EQ(text_of(editor->btn_header_delete), "🗑️ DELETE STEP");
    EXPECT_EQ(tk::call({editor->canvas, "cget", "-cursor"}), "crosshair");
    // The resize binding drew the empty day: lanes and hour labels.
    EXPECT_EQ(items_with_text("Channel 1"), 1);
    EXPECT_EQ(items_with_text("12:00"), 1);
    EXPECT_EQ(editor->mode, host.active);
}

TEST_F(EditorGui, ClickAddsAStepWithInterpolatedLevelsAndShowsTheInspector) {
    // Changing the mode directly tells the editor nothing, hence the redraw that follows here and
    // in the other tests.
    mode().steps = {make_step(360, {0, 0, 0, 0, 0}), make_step(600, {100, 50, 20, 0, 80})};
    editor->redraw();
    press(x_of(480));
    release(x_of(480));
    pump();

    ASSERT_EQ(mode().steps.size(), 3u);
    // A click appends the new step: 480 stands behind 600 here, because a release without a move
    // does not sort.
    const StepPtr added = mode().steps.back();
    EXPECT_EQ(added->time_min, 480);
    // 480 lies halfway between 360 and 600, so each level is half of the later step's: 100 gives
    // 50, 50 gives 25, 20 gives 10, 80 gives 40.
    EXPECT_EQ(added->brightness, (std::vector<int>{50, 25, 10, 0, 40}));
    EXPECT_EQ(editor->_sel_step, added);
    EXPECT_EQ(on_change_calls.size(), 1u);  // the add; the release moved nothing
    EXPECT_EQ(editor->_drag_step, nullptr);

    EXPECT_TRUE(shown(editor->edit_frame));
    EXPECT_EQ(text_of(editor->edit_time_lbl), "✎  Step: 08:00");
    EXPECT_EQ(text_of(editor->edit_stats_lbl), "⚡ Avg Power: 25%  |  ⏳ Duration: 120 min");
    EXPECT_EQ(text_of(editor->fade_btn), "〰 FADE");
    // The average is (50 + 25 + 10 + 0 + 40) / 5 = 25, which gives a PAR of 200. Minute 480 falls
    // in the dawn phase, and the step at 600 is next.
    EXPECT_EQ(host.phases, (std::vector<std::string>{"RAMP UP (Dawn)|NEXT STEP (10:00)|200"}));
    EXPECT_EQ(host.loads, (std::vector<int>{25}));
    EXPECT_EQ(items_with_text("08:00 FADE"), 1);  // the selected marker's label
}

TEST_F(EditorGui, TheFortyNinthClickIsRefused) {
    // Fills the day up to the limit, one step every half hour from 0 to 1410.
    for (int i = 0; i < MAX_STEPS; ++i) mode().steps.push_back(make_step(i * 30));
    editor->redraw();
    // The last marker sits near x 971, about 28 px away, so this press hits empty canvas and asks
    // for a new step instead of selecting one.
    press(999);
    release(999);
    pump();
    EXPECT_EQ(mode().steps.size(), static_cast<size_t>(MAX_STEPS));
    EXPECT_EQ(text_of(editor->info_lbl), "⚠ Max. 48 steps reached");
    EXPECT_TRUE(on_change_calls.empty());
    EXPECT_EQ(editor->_sel_step, nullptr);
}

TEST_F(EditorGui, DragPastANeighbourSortsOnceBeforeReporting) {
    auto six = make_step(360, {10, 10, 10, 10, 10});
    auto seven = make_step(420, {20, 20, 20, 20, 20});
    mode().steps = {six, seven};
    editor->redraw();

    press(x_of(360));
    for (int m : {380, 400, 440, 480}) motion_b1(x_of(m));
    EXPECT_EQ(six->time_min, 480);
    EXPECT_EQ(text_of(editor->info_lbl), "⏱ 08:00");
    EXPECT_EQ(text_of(editor->edit_time_lbl), "✎  Schritt: 08:00");
    EXPECT_TRUE(on_change_calls.empty());  // nothing reported while the button is held
    // The list keeps its old order during the drag, although 480 now stands before 420. Sorting
    // waits for the release.
    EXPECT_EQ(minutes_of(mode().steps), (std::vector<int>{480, 420}));
    release(x_of(480));

    // One report, and it already sees the steps in time order.
    ASSERT_EQ(on_change_calls.size(), 1u);
    EXPECT_EQ(on_change_calls[0], (std::vector<int>{420, 480}));
    EXPECT_EQ(mode().steps[1], six);
    EXPECT_EQ(editor->_sel_step, six);  // the same object through the sort

    // Deleting the other step leaves the selection on the same object.
    event("<Button-3>", editor::tx(420, 1000), 30);
    EXPECT_EQ(mode().steps, (std::vector<StepPtr>{six}));
    EXPECT_EQ(editor->_sel_step, six);
    EXPECT_TRUE(shown(editor->edit_frame));
}

// What counts is the minute at the release compared with the one at the press, not whether the
// pointer moved in between.
TEST_F(EditorGui, DragAwayAndBackReportsNothing) {
    auto a = make_step(900);
    auto b = make_step(100);
    // Deliberately out of time order: the last check shows that a drag without a net change does
    // not sort either.
    mode().steps = {a, b};
    editor->redraw();
    press(x_of(900));
    motion_b1(x_of(1000));
    motion_b1(x_of(100));  // taken by b: refused, the step stays at 1000
    EXPECT_EQ(a->time_min, 1000);
    motion_b1(x_of(900));
    release(x_of(900));
    EXPECT_TRUE(on_change_calls.empty());
    EXPECT_EQ(minutes_of(mode().steps), (std::vector<int>{900, 100}));
}

TEST_F(EditorGui, WheelChangesOneChannelByFive) {
    auto s = make_step(600, {50, 50, 50, 50, 50});
    mode().steps = {s};
    editor->redraw();
    const int row_h = editor::row_height(height());
    // 10 px into the third row, which is channel index 2.
    const int y_ch2 = 2 * row_h + 10;
    // The marker at 600 is over 60 px away. The wheel needs no marker under the pointer: x picks
    // the step to change and y picks the channel.
    event("<Button-4>", x_of(700), y_ch2);
    EXPECT_EQ(s->brightness, (std::vector<int>{50, 50, 55, 50, 50}));
    EXPECT_EQ(text_of(editor->info_lbl), project->ch_names[2] + ": 55%");
    event("<Button-5>", x_of(700), 4 * row_h + 5);
    EXPECT_EQ(s->brightness, (std::vector<int>{50, 50, 55, 50, 45}));
    // A wheel event with a delta (where the windowing system sends one).
    tk::call({"event", "generate", editor->canvas, "<MouseWheel>", "-x", static_cast<int>(x_of(100)), "-y", 5,
              "-delta", -120});
    // The event at minute 100 lies before the only step and still changes it; y 5 is in the first
    // row, and the negative delta lowers 50 to 45.
    EXPECT_EQ(s->brightness[0], 45);
    EXPECT_EQ(on_change_calls.size(), 3u);
}

TEST_F(EditorGui, RightClickDeletesOnlyTheStepUnderThePointer) {
    auto a = make_step(390);
    auto b = make_step(800);
    mode().steps = {a, b};
    editor->redraw();
    // Selects `a` first, so that deleting it must also clear the selection and hide the inspector.
    press(x_of(390));
    release(x_of(390));
    ASSERT_EQ(editor->_sel_step, a);
    ASSERT_TRUE(shown(editor->edit_frame));

    event("<Button-3>", editor::tx(800, 1000) + 30, 30);  // 30 px off every marker
    EXPECT_EQ(mode().steps.size(), 2u);
    EXPECT_TRUE(on_change_calls.empty());

    event("<Button-3>", editor::tx(390, 1000) + 4, 200);  // any row
    EXPECT_EQ(mode().steps, (std::vector<StepPtr>{b}));
    EXPECT_EQ(editor->_sel_step, nullptr);
    EXPECT_FALSE(shown(editor->edit_frame));
    EXPECT_EQ(text_of(editor->info_lbl), "Step 06:30 deleted");
    EXPECT_EQ(on_change_calls.size(), 1u);
    // The selected marker's label has to leave the canvas together with its step.
    EXPECT_EQ(items_with_text("06:30 FADE"), 0);

    event("<Leave>", 0, 0);  // leaving clears the message at once
    EXPECT_EQ(text_of(editor->info_lbl), "");
}

TEST_F(EditorGui, FadeToggleRestylesAndReports) {
    auto s = make_step(600, {40, 40, 40, 40, 40});
    mode().steps = {s};
    editor->redraw();
    editor->fade_btn.invoke();  // nothing selected: nothing happens
    EXPECT_TRUE(s->fade);
    EXPECT_TRUE(on_change_calls.empty());

    press(x_of(600));
    release(x_of(600));
    editor->fade_btn.invoke();
    EXPECT_FALSE(s->fade);
    EXPECT_EQ(text_of(editor->fade_btn), "⚡ JUMP");
    // These are the JUMP colours of fade_look(false).
    EXPECT_EQ(editor->fade_btn.cget("fg_color").str(), "#1F110A");
    EXPECT_EQ(editor->fade_btn.cget("text_color").str(), "#FF5500");
    EXPECT_EQ(editor->fade_btn.cget("border_color").str(), "#FF5500");
    EXPECT_EQ(editor->fade_btn.cget("hover_color").str(), "#D44600");
    EXPECT_EQ(editor->fade_btn.cget("width").integer(), 85);  // size kept from the build
    EXPECT_EQ(on_change_calls.size(), 1u);
    EXPECT_EQ(items_with_text("10:00 JUMP"), 1);
    editor->fade_btn.invoke();
    EXPECT_TRUE(s->fade);
    EXPECT_EQ(text_of(editor->fade_btn), "〰 FADE");
    EXPECT_EQ(on_change_calls.size(), 2u);

    // Its tooltip goes through the host.
    pump();
    tk::call({"event", "generate", editor->fade_btn.path(), "<Enter>"});
    tk::call({"event", "generate", editor->fade_btn.path(), "<Leave>"});
    EXPECT_EQ(host.tooltips, (std::vector<std::string>{"Smooth transition from the previous schedule timepoint step"}));
    EXPECT_EQ(host.hides, 1);
}

TEST_F(EditorGui, ConfirmedDeleteRemovesTheSelectedStep) {
    auto a = make_step(75);
    auto b = make_step(800);
    mode().steps = {a, b};
    editor->redraw();
    editor->btn_header_delete.invoke();
    EXPECT_TRUE(asked.empty());  // nothing selected: no question

    press(x_of(75));
    release(x_of(75));
    editor->btn_header_delete.invoke();
    // Minute 75 reaches the question already formatted as a clock time.
    ASSERT_EQ(asked, (std::vector<std::string>{"01:15"}));
    EXPECT_EQ(mode().steps.size(), 2u);  // not before the answer
    pending_yes();
    EXPECT_EQ(mode().steps, (std::vector<StepPtr>{b}));
    EXPECT_EQ(editor->_sel_step, nullptr);
    EXPECT_FALSE(shown(editor->edit_frame));
    EXPECT_EQ(on_change_calls.size(), 1u);
    EXPECT_EQ(text_of(editor->info_lbl), "");  // this path writes no message
}

TEST_F(EditorGui, TheRealDeleteDialogAsksAndDeletesOnYes) {
    // Puts back the dialog that SetUp replaced; this has to happen before the delete button is
    // invoked.
    editor->confirm_delete = real_confirm;
    auto a = make_step(75);
    mode().steps = {a};
    editor->redraw();
    press(x_of(75));
    release(x_of(75));
    // Presses the delete button and returns the path of the Toplevel found below the editor, or an
    // empty string if none opened. The button call returns while the dialog is still open, so the
    // test can go on and answer it.
    auto open_dialog = [this] {
        editor->btn_header_delete.invoke();
        for (const auto& w : tk::split_list(tk::call({"winfo", "children", editor->path()}))) {
            if (tk::call({"winfo", "class", w}) == "Toplevel") return w;
        }
        return std::string();
    };
    // The dialog's parts: two labels, then a frame holding YES and NO.
    auto answer = [](const std::string& dialog, const std::string& text) {
        for (const ui::Widget& w : ui::Widget(dialog).winfo_children()) {
            for (const ui::Widget& b : w.winfo_children())
                if (b.is<ui::Button>() && b.cget("text").str() == text) return b.as<ui::Button>();
        }
        return ui::Button();
    };
    std::string dialog = open_dialog();
    ASSERT_FALSE(dialog.empty());
    EXPECT_EQ(tk::call({"wm", "title", dialog}), "Delete Timepoint");
    const auto parts = ui::Widget(dialog).winfo_children();
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(text_of(parts[0]), "Time: 01:15");
    EXPECT_EQ(text_of(parts[1]), "Really remove this step from\nyour active light profile?");

    // NO closes the dialog and leaves both the step and the selection alone, so the delete can be
    // asked for again.
    answer(dialog, "❌ NO").invoke();
    EXPECT_EQ(tk::call({"winfo", "exists", dialog}), "0");
    EXPECT_EQ(mode().steps.size(), 1u);
    EXPECT_EQ(editor->_sel_step, a);

    dialog = open_dialog();
    ASSERT_FALSE(dialog.empty());
    answer(dialog, "✔ YES").invoke();
    EXPECT_EQ(tk::call({"winfo", "exists", dialog}), "0");
    EXPECT_TRUE(mode().steps.empty());
    EXPECT_EQ(on_change_calls.size(), 1u);
}

TEST_F(EditorGui, HoverPreviewsTheMinuteAndShowsAHandOverMarkers) {
    mode().steps = {make_step(600)};
    editor->redraw();
    // x 999 lies right of the day's end at 990 and x 10 left of its start at 75, so the preview is
    // clamped to 1440 and 0.
    event("<Motion>", 999, 30);
    event("<Motion>", 10, 30);
    EXPECT_EQ(hovered, (std::vector<int>{1440, 0}));

    // The marker is at 456.25. The pointer arrives at 466, 9.75 px away and within the catch of 10
    // px; the next event arrives at 467, 10.75 px away and outside it.
    event("<Motion>", editor::tx(600, 1000) + 10, 30);
    EXPECT_EQ(tk::call({editor->canvas, "cget", "-cursor"}), "hand2");
    event("<Motion>", editor::tx(600, 1000) + 11, 30);
    EXPECT_EQ(tk::call({editor->canvas, "cget", "-cursor"}), "crosshair");

    host.running = true;  // while the simulation plays the hover does nothing
    hovered.clear();
    event("<Motion>", editor::tx(600, 1000), 30);
    EXPECT_TRUE(hovered.empty());
    // The pointer is right on the marker, yet the cursor stays as the last hover left it.
    EXPECT_EQ(tk::call({editor->canvas, "cget", "-cursor"}), "crosshair");
}

TEST_F(EditorGui, SimulationCursorAndProjectFallback) {
    editor->set_sim_position(720);
    ASSERT_TRUE(editor->_sim_x);
    // Noon is the middle of the 915 px wide day: 75 + 457.5.
    EXPECT_DOUBLE_EQ(*editor->_sim_x, 532.5);
    EXPECT_EQ(items_with_text("12:00"), 2);  // the hour label and the cursor's

    // Without an active mode the project's current mode is edited.
    host.active = nullptr;
    press(x_of(300));
    release(x_of(300));
    // The click was added to the project's own mode, which had no steps before.
    ASSERT_EQ(project->mode()->steps.size(), 1u);
    EXPECT_EQ(project->mode()->steps[0]->time_min, 300);
    EXPECT_EQ(editor->mode, project->mode());

    // A project without modes draws no mode instead of failing half-way.
    project->modes.clear();
    editor->redraw();
    // The lanes and their labels are still drawn, as they do not depend on a mode.
    EXPECT_EQ(editor->mode, nullptr);
    EXPECT_EQ(items_with_text("Channel 5"), 1);
}
