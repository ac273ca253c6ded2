// Mouse editing of a profile, on a 1000 x 400 timeline (usable 915 px, rows of 75 px).

#include <gtest/gtest.h>

#include <limits>

#include "editor/timeline_edit.h"
#include "editor_fixtures.h"

using namespace korvelt;
using namespace korvelt::editor;
using korvelt::testing::make_mode;
using korvelt::testing::make_step;
using korvelt::testing::minutes_of;

namespace {

constexpr CanvasSize SIZE{1000, 400};
const std::vector<std::string> NAMES{"Cool", "Warm", "Red", "Green", "Blue"};

// The canvas x that the pointer conversion reads as `minute` (on the 2-minute grid).
double x_of(int minute) { return tx(minute, SIZE.width) + 0.5; }
// A y inside the row of channel `ch`.
long y_of(int ch) { return ch * 75 + 30; }

}  // namespace

TEST(ClickEdit, EmptyPlaceAddsAStepWithTheInterpolatedLevelsAtTheEnd) {
    auto early = make_step(360, {0, 0, 0, 0, 0});
    auto late = make_step(600, {100, 50, 20, 0, 80});  // fades in
    auto m = make_mode({late, early});
    EditState st;
    const EditResult r = click(m.get(), st, SIZE, x_of(480));

    ASSERT_EQ(m->steps.size(), 3u);
    const StepPtr added = m->steps.back();
    EXPECT_EQ(added->time_min, 480);
    EXPECT_EQ(added->brightness, (std::vector<int>{50, 25, 10, 0, 40}));
    EXPECT_TRUE(added->fade);
    EXPECT_EQ(st.sel_step, added);
    EXPECT_EQ(st.drag_step, added);
    EXPECT_EQ(st.drag_orig, 480);
    EXPECT_EQ(r.show_step, added);
    EXPECT_TRUE(r.changed);
    EXPECT_TRUE(r.redraw);
    EXPECT_FALSE(r.info);
}

TEST(ClickEdit, UnreadableLevelsGiveAStepOfZerosOnEveryChannel) {
    // A fade from a step with two levels cannot be interpolated.
    auto m = make_mode({make_step(300, {10, 20}), make_step(600, {50, 50, 50, 50, 50})});
    EditState st;
    const EditResult r = click(m.get(), st, SIZE, x_of(450));
    ASSERT_EQ(m->steps.size(), 3u);
    EXPECT_EQ(m->steps.back()->brightness, std::vector<int>(NUM_CH, 0));
    EXPECT_TRUE(r.changed);
}

TEST(ClickEdit, HitsSelectWithoutChanging) {
    // Time hit: the first step in list order within 15 minutes, even when another is nearer.
    auto a = make_step(500);
    auto b = make_step(486);
    auto m = make_mode({a, b});
    EditState st;
    EditResult r = click(m.get(), st, SIZE, x_of(490));
    EXPECT_EQ(st.sel_step, a);
    EXPECT_EQ(st.drag_orig, 500);
    EXPECT_EQ(r.show_step, a);
    EXPECT_FALSE(r.changed);
    EXPECT_TRUE(r.redraw);
    EXPECT_EQ(m->steps.size(), 2u);

    // Exactly 15 minutes away is a time hit; 16 minutes is not, and on a canvas with one
    // pixel per minute its marker is 16 px away: the click adds a step.
    const CanvasSize one_px_per_minute{1525, 400};
    auto c = make_step(715);
    auto solo = make_mode({c});
    EditState st2;
    click(solo.get(), st2, one_px_per_minute, 75 + 700);
    EXPECT_EQ(st2.sel_step, c);
    EXPECT_EQ(solo->steps.size(), 1u);
    auto far = make_mode({make_step(716)});
    click(far.get(), st2, one_px_per_minute, 75 + 700);
    EXPECT_EQ(far->steps.size(), 2u);

    // A wide canvas makes 16 minutes fewer than 10 px: the marker test catches it.
    auto wide = make_mode({make_step(716)});
    EditState st3;
    click(wide.get(), st3, {400, 400}, tx(700, 400));
    EXPECT_EQ(wide->steps.size(), 1u);
    EXPECT_EQ(st3.sel_step, wide->steps.front());
}

// A document may hold any whole minute: a step at either end of the range is far from noon,
// so a click there adds a step.
TEST(ClickEdit, AStepAtEitherEndOfTheMinutesRangeIsNoHitAtNoon) {
    constexpr long long LOWEST = std::numeric_limits<long long>::min();
    // LOWEST + 720 lies exactly LOWEST minutes from noon, a distance whose size no 64-bit
    // integer holds.
    for (const long long minute : {LOWEST, LOWEST + 720, std::numeric_limits<long long>::max()}) {
        auto m = make_mode({make_step(minute)});
        EditState st;
        const EditResult r = click(m.get(), st, SIZE, x_of(720));
        EXPECT_TRUE(r.changed) << minute;
        ASSERT_EQ(m->steps.size(), 2u) << minute;
        EXPECT_EQ(st.sel_step->time_min, 720) << minute;
        EXPECT_EQ(m->steps.front()->time_min, minute);
    }
}

TEST(ClickEdit, TheFortyNinthStepIsRefused) {
    auto m = make_mode({});
    for (int i = 0; i < MAX_STEPS; ++i) m->steps.push_back(make_step(i * 30));
    EditState st;
    st.sel_step = m->steps[3];
    const EditResult r = click(m.get(), st, SIZE, x_of(1440));  // 15 + minutes from the last step
    EXPECT_EQ(m->steps.size(), static_cast<size_t>(MAX_STEPS));
    ASSERT_TRUE(r.info);
    EXPECT_EQ(*r.info, "⚠ Max. 48 steps reached");
    EXPECT_EQ(st.sel_step, m->steps[3]);
    EXPECT_EQ(st.drag_step, nullptr);
    EXPECT_FALSE(r.changed);
    EXPECT_TRUE(r.redraw);
    EXPECT_FALSE(r.show_step);
}

TEST(ClickEdit, RightMarginAddsAtTheEndOfTheDayAndNoModeDoesNothing) {
    auto m = make_mode({});
    EditState st;
    click(m.get(), st, SIZE, 999);
    ASSERT_EQ(m->steps.size(), 1u);
    EXPECT_EQ(m->steps[0]->time_min, 1440);

    const EditResult r = click(nullptr, st, SIZE, 500);
    EXPECT_FALSE(r.redraw);
}

TEST(DragEdit, MovesTheHeldStepAndRefusesTakenMinutes) {
    auto a = make_step(360);
    auto b = make_step(420);
    auto m = make_mode({a, b});
    EditState st;
    click(m.get(), st, SIZE, x_of(360));
    ASSERT_EQ(st.drag_step, a);

    EditResult r = drag(m.get(), st, SIZE, x_of(400));
    EXPECT_EQ(a->time_min, 400);
    EXPECT_EQ(r.info, "⏱ 06:40");
    EXPECT_EQ(r.time_label, "✎  Schritt: 06:40");
    EXPECT_TRUE(r.redraw);
    EXPECT_FALSE(r.changed);

    r = drag(m.get(), st, SIZE, x_of(420));  // b's minute
    EXPECT_EQ(a->time_min, 400);
    EXPECT_FALSE(r.redraw);
    EXPECT_FALSE(r.info);

    drag(m.get(), st, SIZE, 5000);  // the right margin gives the last minute of the day
    EXPECT_EQ(a->time_min, 1439);
    drag(m.get(), st, SIZE, -50);
    EXPECT_EQ(a->time_min, 0);
    EXPECT_EQ(st.drag_orig, 360);  // the press minute stays for the release

    EditState idle;
    EXPECT_FALSE(drag(m.get(), idle, SIZE, x_of(800)).redraw);
}

TEST(ReleaseEdit, SortsBeforeReportingAndKeepsTheSameStepObjects) {
    auto six = make_step(360);
    auto seven = make_step(420);
    auto m = make_mode({six, seven});
    EditState st;
    click(m.get(), st, SIZE, x_of(360));
    drag(m.get(), st, SIZE, x_of(480));
    const EditResult r = release(m.get(), st);
    EXPECT_TRUE(r.changed);
    EXPECT_FALSE(r.redraw);
    EXPECT_EQ(minutes_of(m->steps), (std::vector<int>{420, 480}));
    EXPECT_EQ(m->steps[1], six);
    EXPECT_EQ(st.sel_step, six);
    EXPECT_EQ(st.drag_step, nullptr);
    EXPECT_FALSE(st.drag_orig);

    // Away and back: nothing reported, nothing sorted.
    auto x = make_step(900);
    auto y = make_step(100);
    auto n = make_mode({x, y});
    EditState st2;
    click(n.get(), st2, SIZE, x_of(900));
    drag(n.get(), st2, SIZE, x_of(1000));
    drag(n.get(), st2, SIZE, x_of(900));
    EXPECT_FALSE(release(n.get(), st2).changed);
    EXPECT_EQ(minutes_of(n->steps), (std::vector<int>{900, 100}));

    // A release without a drag does nothing.
    EditState none;
    EXPECT_FALSE(release(n.get(), none).changed);
}

TEST(ReleaseEdit, SortIsStableForStepsOnOneMinute) {
    auto a = make_step(600);
    auto b = make_step(600);
    auto mover = make_step(100);
    auto m = make_mode({a, mover, b});
    EditState st;
    st.drag_step = mover;
    st.drag_orig = 100;
    mover->time_min = 700;
    release(m.get(), st);
    ASSERT_EQ(m->steps.size(), 3u);
    EXPECT_EQ(m->steps[0], a);
    EXPECT_EQ(m->steps[1], b);
    EXPECT_EQ(m->steps[2], mover);
}

TEST(WheelEdit, ChangesOneChannelOfTheSegmentUnderThePointer) {
    struct Case {
        const char* what;
        double x;
        long y;
        int delta;
        int step_index;  // into {first, second}
        int ch;
        int level;
    };
    const Case cases[] = {
        {"left of the first step acts on it", x_of(100), y_of(2), 120, 0, 2, 55},
        {"inside the first segment", x_of(700), y_of(0), 120, 0, 0, 55},
        {"on the second step's minute", x_of(900), y_of(1), -120, 1, 1, 45},
        {"right margin: the last step", 999, y_of(3), 120, 1, 3, 55},
        {"below the rows: the last channel", x_of(700), 390, 120, 0, 4, 55},
        {"a delta of 0 counts as down", x_of(700), y_of(0), 0, 0, 0, 45},
    };
    for (const Case& c : cases) {
        auto first = make_step(600, {50, 50, 50, 50, 50});
        auto second = make_step(900, {50, 50, 50, 50, 50});
        auto m = make_mode({second, first});
        const EditResult r = wheel(m.get(), NAMES, SIZE, c.x, c.y, c.delta);
        const StepPtr target = c.step_index == 0 ? first : second;
        const StepPtr other = c.step_index == 0 ? second : first;
        std::vector<int> want(5, 50);
        want[c.ch] = c.level;
        EXPECT_EQ(target->brightness, want) << c.what;
        EXPECT_EQ(other->brightness, std::vector<int>(5, 50)) << c.what;
        EXPECT_EQ(r.info, NAMES[c.ch] + ": " + std::to_string(c.level) + "%") << c.what;
        EXPECT_TRUE(r.changed) << c.what;
        EXPECT_TRUE(r.redraw) << c.what;
    }
}

TEST(WheelEdit, LimitsDuplicatesAndEmptyProfiles) {
    auto top = make_step(600, {100, 0, 0, 0, 0});
    auto m = make_mode({top});
    EditResult r = wheel(m.get(), NAMES, SIZE, x_of(700), y_of(0), 120);
    EXPECT_EQ(top->brightness[0], 100);
    EXPECT_EQ(r.info, "Cool: 100%");
    EXPECT_TRUE(r.changed);  // reported even though the level stayed
    wheel(m.get(), NAMES, SIZE, x_of(700), y_of(1), -120);
    EXPECT_EQ(top->brightness[1], 0);

    // Of two steps on one minute the later in time order takes the change.
    auto a = make_step(600, {10, 10, 10, 10, 10});
    auto b = make_step(600, {10, 10, 10, 10, 10});
    auto dup = make_mode({a, b});
    wheel(dup.get(), NAMES, SIZE, x_of(650), y_of(0), 120);
    EXPECT_EQ(a->brightness[0], 10);
    EXPECT_EQ(b->brightness[0], 15);

    // Without channel names the label names the index.
    r = wheel(dup.get(), {}, SIZE, x_of(650), y_of(2), 120);
    EXPECT_EQ(r.info, "CH 2: 15%");

    auto empty = make_mode({});
    r = wheel(empty.get(), NAMES, SIZE, 500, 10, 120);
    EXPECT_FALSE(r.redraw);
    EXPECT_FALSE(r.changed);
    EXPECT_FALSE(wheel(nullptr, NAMES, SIZE, 500, 10, 120).redraw);

    // A step with too few levels is left alone.
    auto short_step = make_step(600, {10, 20});
    auto s = make_mode({short_step});
    r = wheel(s.get(), NAMES, SIZE, x_of(700), y_of(4), 120);
    EXPECT_EQ(short_step->brightness, (std::vector<int>{10, 20}));
    EXPECT_FALSE(r.changed);
}

TEST(RightClickEdit, DeletesTheStepUnderThePointerAndNothingElse) {
    auto a = make_step(390);
    auto b = make_step(400);  // 6.4 px right of a
    auto c = make_step(900);
    auto m = make_mode({c, b, a});
    EditState st;
    st.sel_step = a;
    // Nearer to b, but a comes first in time.
    EditResult r = right_click(m.get(), st, SIZE, tx(400, 1000) + 1);
    EXPECT_EQ(m->steps, (std::vector<StepPtr>{c, b}));
    EXPECT_EQ(st.sel_step, nullptr);
    EXPECT_TRUE(r.hide_editor);
    EXPECT_EQ(r.info, "Step 06:30 deleted");
    EXPECT_TRUE(r.changed);
    EXPECT_TRUE(r.redraw);

    // An unselected step goes without touching the selection or the inspector.
    st.sel_step = c;
    r = right_click(m.get(), st, SIZE, tx(400, 1000));
    EXPECT_EQ(m->steps, (std::vector<StepPtr>{c}));
    EXPECT_EQ(st.sel_step, c);
    EXPECT_FALSE(r.hide_editor);

    // 30 px from every marker: nothing deleted, but a repaint.
    r = right_click(m.get(), st, SIZE, tx(900, 1000) + 30);
    EXPECT_EQ(m->steps.size(), 1u);
    EXPECT_FALSE(r.changed);
    EXPECT_FALSE(r.info);
    EXPECT_TRUE(r.redraw);

    // The only step may go; no mode: nothing, not even a repaint.
    right_click(m.get(), st, SIZE, tx(900, 1000));
    EXPECT_TRUE(m->steps.empty());
    EXPECT_FALSE(right_click(nullptr, st, SIZE, 500).redraw);
}

TEST(InspectorEdit, ToggleAndConfirmedDelete) {
    auto a = make_step(75);
    auto b = make_step(600);
    auto m = make_mode({a, b});
    EditState st;
    EXPECT_FALSE(toggle_fade(st).redraw);  // nothing selected: no change, no repaint

    st.sel_step = a;
    EditResult r = toggle_fade(st);
    EXPECT_FALSE(a->fade);
    EXPECT_TRUE(r.fade_look && r.changed && r.redraw);
    toggle_fade(st);
    EXPECT_TRUE(a->fade);
    EXPECT_EQ(st.sel_step, a);

    r = delete_selected(m.get(), st);
    EXPECT_EQ(m->steps, (std::vector<StepPtr>{b}));
    EXPECT_EQ(st.sel_step, nullptr);
    EXPECT_TRUE(r.hide_editor && r.changed && r.redraw);

    // A selection that left the mode meanwhile removes nothing, but still reports.
    st.sel_step = a;
    r = delete_selected(m.get(), st);
    EXPECT_EQ(m->steps, (std::vector<StepPtr>{b}));
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(st.sel_step, nullptr);
}
