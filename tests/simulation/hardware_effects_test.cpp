// The light-effect engines and the effects pipeline.

#include <gtest/gtest.h>

#include "simulation/hardware_effects.h"
#include "util/random.h"

using namespace korvelt;

namespace {

using Levels = std::vector<int>;

TEST(CloudDrift, TwoWavesBetweenTheDensityAndFullLight) {
    const CloudDriftEngine clouds;
    EXPECT_DOUBLE_EQ(clouds.calculate_cloud_factor(0), 0.7725);
    EXPECT_NEAR(clouds.calculate_cloud_factor(13), 0.6607, 1e-4);
    EXPECT_NEAR(clouds.calculate_cloud_factor(720), 0.9542, 1e-4);
    // Walks a day of 1440 minutes in tenths, counting in whole numbers so that no rounding error
    // builds up in the loop.
    for (int tenth = 0; tenth <= 14400; ++tenth) {
        const double f = clouds.calculate_cloud_factor(tenth / 10.0);
        ASSERT_GE(f, 0.65) << tenth;
        ASSERT_LE(f, 1.0) << tenth;
    }
    CloudDriftEngine faster;
    faster.speed_modifier = 2.0;
    // The modifier scales time, not depth: at 2.0, minute 10 gives what minute 20 gives at the
    // default speed.
    EXPECT_DOUBLE_EQ(faster.calculate_cloud_factor(10), clouds.calculate_cloud_factor(20));
}

// Above 0.94 the first two channels go to 100. Above 0.88 they are only raised to at least 60 and
// 40, so 80 stays 80 while 20 becomes 40. Both limits are exclusive, and the other three channels
// are left as they are.
TEST(Thunderstorm, DiceAboveTheThresholdsFlash) {
    const ThunderstormEngine storm;
    const Levels base{80, 20, 5, 5, 40};
    EXPECT_EQ(storm.strobe_with_dice(base, 0.95), (Levels{100, 100, 5, 5, 40}));
    EXPECT_EQ(storm.strobe_with_dice(base, 0.94), (Levels{80, 40, 5, 5, 40}));  // partial: not above 0.94
    EXPECT_EQ(storm.strobe_with_dice(base, 0.90), (Levels{80, 40, 5, 5, 40}));
    EXPECT_EQ(storm.strobe_with_dice(base, 0.88), base);  // not above 0.88
    EXPECT_EQ(storm.strobe_with_dice({10, 50, 0, 0, 0}, 0.9), (Levels{60, 50, 0, 0, 0}));
    // A list too short for the second channel throws instead of being read past its end.
    EXPECT_THROW(storm.strobe_with_dice({10}, 0.99), std::out_of_range);
}

// This acclimation rises from 0 to full, unlike acclimatization_ramp, which starts at half. The
// share is elapsed time over days, held between 0 and 1: one day of two turns 99 into 49.5, cut to
// 49. Zero days means full light at once.
TEST(EffectBlocks, EachAppliesOnlyWhenEnabled) {
    const Levels levels{99, 99, 99, 99, 0};
    const double start = 1'700'000'000.0;
    const Json on = {{"enabled", true}, {"days", 2}, {"start_time", start}};

    EXPECT_EQ(apply_acclimation(levels, on, start), (Levels{0, 0, 0, 0, 0}));
    EXPECT_EQ(apply_acclimation(levels, on, start + 2 * 43200), (Levels{49, 49, 49, 49, 0}));
    EXPECT_EQ(apply_acclimation(levels, on, start + 2 * 86400), levels);
    EXPECT_EQ(apply_acclimation(levels, on, start - 100), (Levels{0, 0, 0, 0, 0}));  // start in the future
    EXPECT_EQ(apply_acclimation(levels, {{"enabled", true}}), (Levels{0, 0, 0, 0, 0}));  // starts now
    EXPECT_EQ(apply_acclimation(levels, {{"enabled", true}, {"days", 0}, {"start_time", start}}, start), levels);
    EXPECT_EQ(apply_acclimation(levels, {{"enabled", false}, {"start_time", start}}, start), levels);

    // The moon sets a floor for the fifth channel, 10 unless a strength is given, so a brighter 50
    // is kept.
    EXPECT_EQ(apply_moon(levels, {{"enabled", true}}), (Levels{99, 99, 99, 99, 10}));
    EXPECT_EQ(apply_moon({0, 0, 0, 0, 50}, {{"enabled", true}}), (Levels{0, 0, 0, 0, 50}));
    EXPECT_EQ(apply_moon(levels, Json::object()), levels);
    // The guard is a ceiling for the third and fifth channels only, 90 by default; a fractional
    // limit such as 30.7 is cut to 30.
    EXPECT_EQ(apply_algae_guard({95, 95, 95, 95, 95}, {{"enabled", true}}), (Levels{95, 95, 90, 95, 90}));
    EXPECT_EQ(apply_algae_guard({95, 95, 95, 95, 95}, {{"enabled", true}, {"max_blue", 30.7}}),
              (Levels{95, 95, 30, 95, 30}));
    EXPECT_THROW(apply_moon({1, 2, 3}, {{"enabled", true}}), std::out_of_range);
}

TEST(EffectsPipeline, HabitatLimitThenCloudsLightningMoonAndGuard) {
    const Levels levels{90, 90, 90, 90, 50};
    // This habitat limits the third channel to 80. An unknown name falls back to the generic
    // habitat, which leaves these levels unchanged.
    EXPECT_EQ(apply_hardware_effects(levels, Json::object(), "amazon_v1", 0), (Levels{90, 90, 80, 90, 50}));
    EXPECT_EQ(apply_hardware_effects(levels, Json::object(), "no_such_habitat", 0), levels);
    EXPECT_EQ(habitat_for("no_such_habitat").id, "generic");

    const Json moon_and_guard = {{"moon", {{"enabled", true}, {"strength", 95}}}, {"algae_guard", {{"enabled", true}}}};
    // Shows the order: the moon lifts 50 to 95, then the guard cuts it to 90. With the guard
    // first, the result would be 95.
    EXPECT_EQ(apply_hardware_effects(levels, moon_and_guard, "generic", 0)[4], 90);

    // Clouds need the weather block enabled; 0.7725 at minute 0 truncates 90 to 69.
    const Json clouds_on = {{"weather", {{"enabled", true}, {"cloud_drift", true}}}};
    const Json clouds_off = {{"weather", {{"enabled", false}, {"cloud_drift", true}}}};
    EXPECT_EQ(apply_hardware_effects(levels, clouds_on, "generic", 0), (Levels{69, 69, 69, 69, 38}));
    EXPECT_EQ(apply_hardware_effects(levels, clouds_off, "generic", 0), levels);

    // Lightning runs on the thunderstorm flag alone, and touches only the white channels.
    const Json storm = {{"weather", {{"enabled", false}, {"thunderstorm", true}}}};
    // A fixed seed makes the dice repeat from run to run, so the test cannot fail by chance.
    seed_random(3);
    bool flashed = false;
    for (int i = 0; i < 400; ++i) {
        const Levels out = apply_hardware_effects({0, 0, 7, 7, 7}, storm, "generic", 0);
        EXPECT_EQ((Levels{out[2], out[3], out[4]}), (Levels{7, 7, 7}));
        // Starting from 0, a partial flash reaches only 60, so 100 proves a full one.
        flashed = flashed || out[0] == 100;
    }
    EXPECT_TRUE(flashed);
}

}  // namespace
