// The storm step and the algae guard on a profile's own steps.

#include <gtest/gtest.h>

#include "model/channels.h"
#include "simulation/profile_effects.h"

using namespace korvelt;

namespace {

// Checks the two changes made directly to a profile's steps: the storm step, put in and taken out
// again, and the cap on the fifth channel. Each test builds a profile in memory, applies the
// change and compares minutes, levels and flags, so no window is needed. The cases that must leave
// a profile alone matter as much as those that change it.
StepPtr step(long long minute, std::vector<int> levels, bool fade = true) {
    return std::make_shared<Step>(minute, std::move(levels), fade);
}

std::vector<long long> minutes(const Mode& mode) {
    std::vector<long long> out;
    for (const StepPtr& s : mode.steps) out.push_back(s->time_min);
    return out;
}

TEST(StormStep, PlacedSortedMarkedAndKeepsItsTimeLabel) {
    Mode mode;
    mode.steps = {step(1200, {0, 0, 0, 0, 0}), step(480, {100, 80, 40, 30, 10})};
    EXPECT_EQ(place_storm_step(mode, 905), StormPlacement::Placed);
    EXPECT_EQ(minutes(mode), (std::vector<long long>{480, 905, 1200}));
    const StepPtr& storm = mode.steps[1];
    EXPECT_TRUE(storm->storm_fx_active);
    EXPECT_TRUE(storm->fade);
    EXPECT_EQ(storm->brightness, (std::vector<int>{15, 10, 5, 5, 40}));
    // Minute 905 is 15:05. The label is fixed when the step is placed, so moving the step to 1000
    // does not turn it into 16:40.
    EXPECT_EQ(storm->time_str(), "15:05");
    storm->time_min = 1000;  // dragged
    EXPECT_EQ(storm->time_str(), "15:05");
    EXPECT_FALSE(mode.steps[0]->storm_fx_active);

    EXPECT_EQ(place_storm_step(mode, 480), StormPlacement::MinuteTaken);
    EXPECT_EQ(mode.steps.size(), 3u);

    Mode full;
    // The minutes are multiples of ten, so 905 is free and only the number of steps can be the
    // reason for the refusal.
    for (int i = 0; i < MAX_STEPS; ++i) full.steps.push_back(step(i * 10, {1, 1, 1, 1, 1}));
    EXPECT_EQ(place_storm_step(full, 905), StormPlacement::ProfileFull);
    EXPECT_EQ(full.steps.size(), static_cast<size_t>(MAX_STEPS));
}

TEST(StormStep, SwitchingOffRemovesOnlyStormSteps) {
    Mode mode;
    mode.steps = {step(480, {100, 80, 40, 30, 10}), step(1200, {0, 0, 0, 0, 0})};
    ASSERT_EQ(place_storm_step(mode, 905), StormPlacement::Placed);
    mode.steps[1]->time_min = 950;                              // the storm step, dragged away
    mode.steps.push_back(step(905, {70, 70, 70, 70, 70}));      // the user's own step at the storm minute
    mode.steps.push_back(step(905, {15, 10, 5, 5, 40}));        // a storm step that lost its marker in a reload
    mode.steps.push_back(step(905, {15, 10, 5, 5, 40}, false)); // the same levels, but a jump: the user's
    // A marked step goes whatever its minute. An unmarked one goes only if minute, storm levels
    // and fade all match, so the step at 950 and the first exact copy at 905 disappear while the
    // rest keep their order.
    remove_storm_steps(mode, 905);
    EXPECT_EQ(minutes(mode), (std::vector<long long>{480, 1200, 905, 905}));
    EXPECT_EQ(mode.steps[2]->brightness[0], 70);
    EXPECT_FALSE(mode.steps[3]->fade);

    // Without a recorded minute (or minute 0) only marked steps go.
    Mode other;
    other.steps = {step(0, {15, 10, 5, 5, 40}), step(800, {15, 10, 5, 5, 40})};
    remove_storm_steps(other, 0);
    remove_storm_steps(other, std::nullopt);
    EXPECT_EQ(other.steps.size(), 2u);
}

TEST(AlgaeGuard, CapsTheFifthChannelOfFullSteps) {
    Mode mode;
    mode.steps = {step(0, {100, 100, 100, 100, 21}), step(60, {0, 0, 0, 0, 20}), step(120, {50, 50, 50, 50})};
    EXPECT_TRUE(cap_blue_channel(mode));
    EXPECT_EQ(mode.steps[0]->brightness, (std::vector<int>{100, 100, 100, 100, 20}));
    EXPECT_EQ(mode.steps[1]->brightness[4], 20);
    EXPECT_EQ(mode.steps[2]->brightness, (std::vector<int>{50, 50, 50, 50}));
    // The result tells whether a level was changed, and after the first call none is above 20.
    EXPECT_FALSE(cap_blue_channel(mode));
}

}  // namespace
