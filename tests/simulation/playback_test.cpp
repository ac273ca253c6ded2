// The simulated day's arithmetic: ticks to the day's end, levels and load, speed and clock.

#include <gtest/gtest.h>

#include <cmath>

#include "simulation/playback.h"

using namespace korvelt;

namespace {

StepPtr step(long long minute, std::vector<int> levels, bool fade = true) {
    return std::make_shared<Step>(minute, std::move(levels), fade);
}

struct DayRun {
    int ticks = 0;  // including the one that ends the day
    std::string first_label, last_label;
};

DayRun play_day(int speed) {
    DayRun run;
    double sim_float = 0.0;
    while (true) {
        ++run.ticks;
        if (!advance_sim_minute(sim_float, speed)) return run;
        const std::string label = clock_text(static_cast<int>(sim_float));
        if (run.first_label.empty()) run.first_label = label;
        run.last_label = label;
    }
}

TEST(Playback, TheDayEndsOnTheTickTheRepeatedSumGives) {
    struct Case {
        int speed, ticks;
        const char *first, *last;
    };
    for (const Case& c : {Case{1, 14401, "00:00", "23:59"}, Case{8, 1801, "00:00", "23:59"},
                          Case{32, 450, "00:03", "23:56"}, Case{256, 57, "00:25", "23:53"}}) {
        const DayRun run = play_day(c.speed);
        EXPECT_EQ(run.ticks, c.ticks) << "x" << c.speed;
        EXPECT_EQ(run.first_label, c.first) << "x" << c.speed;
        EXPECT_EQ(run.last_label, c.last) << "x" << c.speed;
    }
    // Resuming at the last minute ends the day on the first tick.
    double at_end = 1440.0;
    EXPECT_FALSE(advance_sim_minute(at_end, 1));
}

TEST(Playback, FramesFadeBetweenWholeMinutesAndCloudsDimOnlyWhatIsShown) {
    Mode mode;
    mode.steps = {step(0, {0, 0, 0, 0, 0}), step(10, {40, 30, 10, 5, 60})};

    // Half-way through a fade: levels of the fractional minute, rounded half to even.
    const PlaybackFrame half = playback_frame(5.3, &mode, nullptr);
    EXPECT_EQ(half.current_min, 5);
    EXPECT_EQ(half.levels, (std::vector<double>{21, 16, 5, 3, 32}));

    // With clouds: the whole minute's factor dims the levels into fractions; the load stays.
    Mode flat;
    flat.steps = {step(0, {40, 30, 10, 5, 60})};
    CloudDriftEngine clouds;
    const PlaybackFrame dimmed = playback_frame(13.7, &flat, &clouds);
    const double factor = clouds.calculate_cloud_factor(13);
    ASSERT_EQ(dimmed.levels.size(), 5u);
    EXPECT_DOUBLE_EQ(dimmed.levels[0], 40 * factor);
    EXPECT_DOUBLE_EQ(dimmed.levels[4], 60 * factor);
    EXPECT_NE(dimmed.levels[0], std::floor(dimmed.levels[0]));
    EXPECT_EQ(dimmed.led_load, 29.0);
    EXPECT_EQ(playback_frame(13.7, &flat, nullptr).led_load, 29.0);

    // The load is rounded to one decimal as its exact value rounds.
    Mode uneven;
    uneven.steps = {step(0, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})};
    EXPECT_EQ(playback_frame(0.1, &uneven, nullptr).led_load, 0.1);  // 0.05 is stored above 0.05

    // No mode: five zeros and a load of 0.0.
    const PlaybackFrame none = playback_frame(700.0, nullptr, &clouds);
    EXPECT_EQ(none.levels, std::vector<double>(5, 0.0));
    EXPECT_EQ(none.led_load, 0.0);

    // A step with fewer than five levels inside a fade cannot be interpolated.
    Mode broken;
    broken.steps = {step(0, {10, 10, 10}), step(100, {20, 20, 20, 20, 20})};
    EXPECT_THROW(playback_frame(50.0, &broken, nullptr), std::out_of_range);
}

TEST(Playback, SpeedTextAndClockText) {
    struct Case {
        const char* text;
        int speed;
    };
    for (const Case& c : {Case{"x1", 1}, Case{"x8", 8}, Case{"x128", 128}, Case{"x256", 256}, Case{" x64 ", 64},
                          Case{"xx16", 16}, Case{"fast", 1}, Case{"", 1}, Case{"x", 1}, Case{"x2.5", 1},
                          Case{"x99999999999", 1}})
        EXPECT_EQ(parse_sim_speed(c.text), c.speed) << c.text;
    EXPECT_EQ(clock_text(0), "00:00");
    EXPECT_EQ(clock_text(605), "10:05");
    EXPECT_EQ(clock_text(1439), "23:59");
}

}  // namespace
