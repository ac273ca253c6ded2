/*
 * Exercises the schedule model from single steps up to a whole project. Steps are built from loose
 * JSON values, plain integers or clock text, then gathered in modes that merge, sort or flatten
 * them. Modes hold steps through shared pointers, so many checks compare object identity and not
 * only contents. The project tests also change the default channel names, which outlive a single
 * project and so have to be put back at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "model/project.h"
#include "util/convert.h"

using namespace korvelt;

namespace {

// Gives five dark levels and a fade unless told otherwise. The result is a shared pointer, so a
// test can keep its own handle on a step that a mode also holds.
StepPtr step(long long minute, std::vector<int> levels = {0, 0, 0, 0, 0}, bool fade = true) {
    return std::make_shared<Step>(minute, std::move(levels), fade);
}

// Reads the minutes in stored order without sorting, which lets a test show that a mode's own
// order was or was not changed.
std::vector<long long> minutes(const std::vector<StepPtr>& steps) {
    std::vector<long long> out;
    for (const StepPtr& s : steps) out.push_back(s->time_min);
    return out;
}

}  // namespace

TEST(StepConstruction, ConvertsLooseValuesAndClamps) {
    struct Case {
        Json minute;
        Json levels;
        long long expected_minute;
        std::vector<int> expected_levels;
    };
    // Fractions are cut toward zero, not rounded: 450.9 gives 450, 33.7 gives 33 and -0.5 gives 0.
    // Levels are then clamped to 0..100, so even 1e300 ends at 100 and a digit string too long for
    // 64 bits ends at 0. Text may carry blanks around the number, and true counts as 1.
    const Case cases[] = {
        {450.9, {120, -5, 33.7, 0, 100}, 450, {100, 0, 33, 0, 100}},
        {600, {10, 20, 30}, 600, {10, 20, 30}},  // neither padded nor cut
        {-0.5, Json::array(), 0, {}},
        {" 480 ", {"7", true, false, 1e300, "-999999999999999999999"}, 480, {7, 1, 0, 100, 0}},
        {true, {100.99, 0.5, 50, 50, 50, 50, 50}, 1, {100, 0, 50, 50, 50, 50, 50}},
    };
    for (const Case& c : cases) {
        const Step s = Step::from_values(c.minute, c.levels);
        EXPECT_EQ(s.time_min, c.expected_minute) << c.minute.dump();
        EXPECT_EQ(s.brightness, c.expected_levels) << c.levels.dump();
        EXPECT_TRUE(s.fade);
    }
    EXPECT_FALSE(Step::from_values(0, {1, 2, 3, 4, 5}, false).fade);

    const Step plain(1500, {150, -3, 50, 0, 100}, false);
    EXPECT_EQ(plain.time_min, 1500);  // no range check on the minute
    EXPECT_EQ(plain.brightness, (std::vector<int>{100, 0, 50, 0, 100}));
    EXPECT_FALSE(plain.fade);
}

TEST(StepConstruction, RefusesValuesWithoutAnIntegerForm) {
    // Text must hold a whole number, so "12.5" is refused although the number 12.5 would be cut to
    // 12. Minutes have no clamp to fall back on, so 1e300 fails here while the same value is
    // accepted as a level. Levels must come as an array: a string of digits is not taken apart,
    // and one bad entry refuses the whole step.
    const std::pair<Json, Json> bad[] = {
        {"abc", {1, 2, 3, 4, 5}},
        {"12.5", {1, 2, 3, 4, 5}},
        {nullptr, {1, 2, 3, 4, 5}},
        {std::numeric_limits<double>::quiet_NaN(), {1, 2, 3, 4, 5}},
        {1e300, {1, 2, 3, 4, 5}},
        {600, 50},
        {600, "12345"},
        {600, Json::object({{"a", 1}})},
        {600, {10, nullptr, 30}},
        {600, {10, "x", 30}},
        {600, {10, std::numeric_limits<double>::infinity()}},
        {600, Json::array({Json::array({1})})},
    };
    for (const auto& [minute, levels] : bad) {
        EXPECT_THROW(Step::from_values(minute, levels), ConversionError) << minute.dump() << " " << levels.dump();
    }
}

TEST(StepTime, PrintsFlooredHoursAndNonNegativeMinutes) {
    // The hour is the minute count divided by 60 and rounded down, and the rest is always 0..59.
    // For -61 the hour is -2, and -61 + 120 leaves 59, hence "-2:59".
    const std::pair<long long, const char*> cases[] = {
        {0, "00:00"}, {5, "00:05"},   {450, "07:30"}, {1439, "23:59"},   {1440, "24:00"},
        {-5, "-1:55"}, {-60, "-1:00"}, {-61, "-2:59"}, {6000, "100:00"},
    };
    for (const auto& [minute, text] : cases) EXPECT_EQ(Step(minute, {}).time_str(), text) << minute;
}

// The editor's cursor and inspector and the step list write times with it too.
TEST(StepTime, ClockTextHoursAreNotWrapped) {
    EXPECT_EQ(clock_text(0), "00:00");
    EXPECT_EQ(clock_text(75), "01:15");
    EXPECT_EQ(clock_text(1439), "23:59");
    EXPECT_EQ(clock_text(1440), "24:00");
    EXPECT_EQ(clock_text(-5), "-1:55");
}

TEST(StepTime, ReadsHoursAndMinutes) {
    // The result is hour * 60 + minute with no range check, so "25:99" is 1500 + 99 = 1599. The
    // sign belongs to the hour alone: "-1:30" is -60 + 30 = -30, which is the form the printed
    // time uses too. Anything after a second colon is ignored.
    const std::pair<const char*, long long> cases[] = {
        {"7:05", 425}, {"07:30:59", 450}, {" 7 : 5 ", 425}, {"25:99", 1599}, {"-1:30", -30}, {"0:0", 0},
    };
    for (const auto& [text, minute] : cases) {
        const Step s = Step::from_time_str(text, {150, 20, 30, 40, 50}, false);
        EXPECT_EQ(s.time_min, minute) << text;
        EXPECT_EQ(s.brightness, (std::vector<int>{100, 20, 30, 40, 50}));
        EXPECT_FALSE(s.fade);
    }
    // Text without a colon has no minute part and raises out_of_range, unlike a part that is there
    // but cannot be converted.
    EXPECT_THROW(Step::from_time_str("7", {}), std::out_of_range);
    EXPECT_THROW(Step::from_time_str("", {}), std::out_of_range);
    // In the last text the hour itself fits in 64 bits, but multiplying it by 60 does not, and
    // that must be reported instead of wrapping.
    for (const char* text : {"7:x", "7.5:00", ":30", "7:", "999999999999999999:0"}) {
        EXPECT_THROW(Step::from_time_str(text, {}), ConversionError) << text;
    }
}

TEST(ModeSteps, SortedStepsAreStableAndShareTheSteps) {
    Mode mode;
    EXPECT_EQ(mode.name, "Modus 1");
    EXPECT_FALSE(mode.description.has_value());
    EXPECT_FALSE(mode.mode_fade.has_value());
    const StepPtr b = step(600), a = step(600), early = step(300);
    mode.steps = {b, a};
    mode.steps.push_back(early);

    // Steps b and a share minute 600 and b was inserted first, so a stable sort has to keep b
    // ahead of a.
    const std::vector<StepPtr> sorted = mode.sorted_steps();
    EXPECT_EQ(sorted, (std::vector<StepPtr>{early, b, a}));
    EXPECT_EQ(minutes(mode.steps), (std::vector<long long>{600, 600, 300}));  // the mode's own order stays

    // Not cached: a minute changed in place is seen by the next call.
    early->time_min = 900;
    EXPECT_EQ(mode.sorted_steps(), (std::vector<StepPtr>{b, a, early}));
}

TEST(ModeSteps, AddStepMergesOrAppendsBelowTheLimit) {
    Mode mode;
    const StepPtr first = step(600, {1, 1, 1, 1, 1});
    EXPECT_TRUE(mode.add_step(first));
    EXPECT_EQ(mode.steps.front(), first);  // the object itself is stored

    // A step on an occupied minute overwrites the levels and fade of the stored step. The call
    // still returns true, the list does not grow, and pointers to the stored step stay valid.
    const StepPtr same_minute = step(600, {9, 8, 7, 6, 5}, false);
    EXPECT_TRUE(mode.add_step(same_minute));
    ASSERT_EQ(mode.steps.size(), 1u);
    EXPECT_EQ(mode.steps.front(), first);
    EXPECT_EQ(first->brightness, (std::vector<int>{9, 8, 7, 6, 5}));
    EXPECT_FALSE(first->fade);
    same_minute->brightness[0] = 42;  // the merged levels are the step's own copy
    EXPECT_EQ(first->brightness[0], 9);

    // The new minute is the current size, so the loop adds minutes 1, 2, 3 and so on, none of them
    // occupied. A merge would return true without growing the list and the loop would not end, so
    // this filling works only while MAX_STEPS is at most 600.
    while (mode.steps.size() < static_cast<std::size_t>(MAX_STEPS)) {
        EXPECT_TRUE(mode.add_step(step(static_cast<long long>(mode.steps.size()))));
    }
    const std::vector<StepPtr> before = mode.steps;
    // The limit is tested before the search for an equal minute. A full mode therefore refuses
    // even a merge, which would have needed no room.
    EXPECT_FALSE(mode.add_step(step(700)));
    EXPECT_FALSE(mode.add_step(step(600, {50, 50, 50, 50, 50}, true)));  // even an occupied minute
    EXPECT_EQ(mode.steps, before);
    EXPECT_EQ(first->brightness, (std::vector<int>{9, 8, 7, 6, 5}));
    EXPECT_FALSE(first->fade);
}

TEST(ModeSteps, AsTimelineOrdersByMinuteAndSkipsShortSteps) {
    Mode mode;
    // Only steps with exactly five levels reach the timeline: the four-level step at 450 and the
    // six-level step at 100 both drop out. Of the two steps at 900 the later one in the list wins.
    mode.steps = {step(600, {6, 6, 6, 6, 6}), step(300, {3, 3, 3, 3, 3}), step(450, {4, 4, 4, 4}),
                  step(900, {1, 1, 1, 1, 1}), step(900, {2, 2, 2, 2, 2}), step(100, {1, 1, 1, 1, 1, 1})};
    const auto timeline = mode.as_timeline();
    const std::vector<std::pair<long long, std::vector<int>>> expected = {
        {300, {3, 3, 3, 3, 3}}, {600, {6, 6, 6, 6, 6}}, {900, {2, 2, 2, 2, 2}}};
    EXPECT_EQ(timeline, expected);
    EXPECT_TRUE(Mode().as_timeline().empty());
}

TEST(StepIdentity, SelectionSurvivesASortAndAnotherStepsDeletion) {
    Mode mode;
    mode.steps = {step(720), step(360), step(1200), step(480)};
    const StepPtr selected = mode.steps[2];  // the step at 1200, as the editor holds it
    const Step* address = selected.get();

    // Sorting moves the shared pointers and leaves the steps where they are, so the selection
    // keeps pointing at the same object. The first element is then the step at 360, which is the
    // one erased next.
    std::stable_sort(mode.steps.begin(), mode.steps.end(),
                     [](const StepPtr& x, const StepPtr& y) { return x->time_min < y->time_min; });
    mode.steps.erase(mode.steps.begin());  // another step (360) goes

    EXPECT_EQ(selected.get(), address);
    EXPECT_EQ(selected->time_min, 1200);
    // The count compares pointers, not contents, so it proves that this very step is still in the
    // mode exactly once.
    ASSERT_EQ(std::count(mode.steps.begin(), mode.steps.end(), selected), 1);
    selected->brightness[0] = 77;  // edits through the selection reach the mode's step
    EXPECT_EQ(mode.steps.back()->brightness[0], 77);
    EXPECT_EQ(minutes(mode.steps), (std::vector<long long>{480, 720, 1200}));
}

TEST(ProjectDefaults, NewProjectCopiesTheCurrentDefaults) {
    // The default names are shared by the whole process. They are saved here and restored in the
    // last line, or projects built by later tests would start with the English names.
    const std::vector<std::string> original = default_ch_names();
    const Project before;
    EXPECT_EQ(before.ch_names, (std::vector<std::string>{"Canal 1 – Cool White", "Canal 2 – Warm White",
                                                         "Canal 3 – Red", "Canal 4 – Green", "Canal 5 – Blue"}));
    EXPECT_EQ(before.ch_colors, (std::vector<std::string>{"#E8F4FF", "#F4C17F", "#FF4422", "#00CC44", "#3399FF"}));
    EXPECT_EQ(before.voltage, Json(12));
    EXPECT_EQ(before.active_mode, 0u);
    ASSERT_EQ(before.modes.size(), 1u);
    EXPECT_EQ(before.modes[0]->name, "Modus 1");
    EXPECT_TRUE(before.modes[0]->steps.empty());

    const std::vector<std::string> english = {"Channel 1 – Cool White", "Channel 2 – Warm White", "Channel 3 – Red",
                                              "Channel 4 – Green", "Channel 5 – Blue"};
    set_default_ch_names(english);
    const Project after;
    EXPECT_EQ(after.ch_names, english);
    EXPECT_EQ(before.ch_names[0], "Canal 1 – Cool White");  // an existing project keeps its names
    // A list of four names is refused before anything is stored, so the defaults are still the
    // English ones afterwards.
    EXPECT_THROW(set_default_ch_names({"a", "b", "c", "d"}), std::invalid_argument);
    EXPECT_EQ(default_ch_names(), english);
    set_default_ch_names(original);
}

TEST(ProjectDefaults, ModeResetsAnIndexPastTheEnd) {
    Project project;
    // A new project already has one mode, so four more make five, with valid indices 0 to 4.
    for (int i = 2; i <= 5; ++i) project.modes.push_back(std::make_shared<Mode>("Slot " + std::to_string(i)));

    project.active_mode = 2;
    EXPECT_EQ(project.mode(), project.modes[2]);
    EXPECT_EQ(project.active_mode, 2u);

    // Index 5 equals the number of modes, the first value out of range. The call returns the first
    // mode and also writes 0 back to active_mode.
    project.active_mode = 5;
    EXPECT_EQ(project.mode(), project.modes[0]);
    EXPECT_EQ(project.active_mode, 0u);

    project.modes.clear();
    // Without modes there is nothing to fall back on, so the call throws and the index stays 0.
    EXPECT_THROW(project.mode(), std::out_of_range);
    EXPECT_EQ(project.active_mode, 0u);
}
