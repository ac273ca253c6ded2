#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <random>

#include "model/mode.h"
#include "util/convert.h"

using namespace korvelt;

namespace {

using Levels = std::vector<int>;
const double NaN = std::numeric_limits<double>::quiet_NaN();

StepPtr step(long long minute, Levels levels, bool fade = true) {
    return std::make_shared<Step>(minute, std::move(levels), fade);
}

// The worked day, inserted out of time order.
Mode worked_day() {
    Mode mode;
    mode.steps = {step(720, {60, 60, 60, 60, 60}, false), step(360, {0, 0, 0, 0, 0}),
                  step(1200, {0, 0, 0, 0, 0}), step(480, {100, 80, 40, 30, 10})};
    return mode;
}

// The rule written out plainly on the sorted list, to check the one-pass search against.
Levels reference_levels(const Mode& mode, double t) {
    const std::vector<StepPtr> s = mode.sorted_steps();
    if (s.empty()) return Levels(NUM_CH, 0);
    if (t <= s.front()->time_min) return s.front()->brightness;
    if (t >= s.back()->time_min) return s.back()->brightness;
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        const Step& a = *s[i];
        const Step& b = *s[i + 1];
        if (a.time_min <= t && t <= b.time_min) {
            if (!b.fade) return a.brightness;
            const double f = (t - a.time_min) / static_cast<double>(b.time_min - a.time_min);
            Levels out;
            for (int c = 0; c < NUM_CH; ++c)
                out.push_back(static_cast<int>(std::nearbyint(a.brightness[c] + f * (b.brightness[c] - a.brightness[c]))));
            return out;
        }
    }
    return s.back()->brightness;
}

}  // namespace

TEST(BrightnessAt, WorkedDay) {
    const Mode mode = worked_day();
    const std::pair<double, Levels> cases[] = {
        {-30, {0, 0, 0, 0, 0}},
        {0, {0, 0, 0, 0, 0}},
        {360, {0, 0, 0, 0, 0}},
        {390, {25, 20, 10, 8, 2}},  // 7.5 and 2.5 go to the even neighbour
        {419.5, {50, 40, 20, 15, 5}},
        {420, {50, 40, 20, 15, 5}},
        {480, {100, 80, 40, 30, 10}},  // on a fading step: its own levels
        {600, {100, 80, 40, 30, 10}},  // before a jump step: the previous levels hold
        {720, {100, 80, 40, 30, 10}},  // ... up to and including its minute
        {720.5, {60, 60, 60, 60, 60}},  // just after it: the jump step's levels
        {960, {30, 30, 30, 30, 30}},
        {1200, {0, 0, 0, 0, 0}},
        {1439.9, {0, 0, 0, 0, 0}},
        {5000, {0, 0, 0, 0, 0}},
        {NaN, {0, 0, 0, 0, 0}},
    };
    for (const auto& [t, expected] : cases) EXPECT_EQ(mode.get_brightness_at(t), expected) << "t = " << t;
}

TEST(BrightnessAt, EdgesOfTheStepList) {
    EXPECT_EQ(Mode().get_brightness_at(0), Levels(5, 0));
    EXPECT_EQ(Mode().get_brightness_at(NaN), Levels(5, 0));

    for (bool fade : {true, false}) {
        Mode one;
        one.steps = {step(600, {1, 2, 3, 4, 5}, fade)};
        for (double t : {-1.0, 0.0, 600.0, 600.5, 1440.0, NaN}) {
            EXPECT_EQ(one.get_brightness_at(t), (Levels{1, 2, 3, 4, 5})) << t << " fade " << fade;
        }
    }

    // Ties round to even: 0 -> 10 and 0 -> 30 a quarter of the way.
    Mode ramp;
    ramp.steps = {step(0, {0, 0, 0, 0, 0}), step(100, {10, 30, 50, 70, 90})};
    EXPECT_EQ(ramp.get_brightness_at(25), (Levels{2, 8, 12, 18, 22}));

    // Two steps on one inner minute: the first inserted ends the segment into it, the second
    // starts the next one, and nothing divides by zero.
    for (bool first_fades : {true, false}) {
        Mode twin;
        twin.steps = {step(300, {0, 0, 0, 0, 0}), step(600, {40, 40, 40, 40, 40}, first_fades),
                      step(600, {80, 80, 80, 80, 80}), step(900, {0, 0, 0, 0, 0})};
        EXPECT_EQ(twin.get_brightness_at(600), first_fades ? Levels(5, 40) : Levels(5, 0));
        EXPECT_EQ(twin.get_brightness_at(600.5), Levels(5, 80));
        EXPECT_EQ(twin.get_brightness_at(750), Levels(5, 40));
    }
}

TEST(BrightnessAt, ReturnsACopy) {
    const Mode mode = worked_day();
    for (double t : {0.0, 600.0, 960.0, 2000.0}) {
        Levels got = mode.get_brightness_at(t);
        got.assign(got.size(), 99);
    }
    for (const StepPtr& s : mode.steps) {
        EXPECT_NE(s->brightness[0], 99);
        EXPECT_LE(s->brightness[0], 100);
    }
    EXPECT_EQ(mode.get_brightness_at(0), Levels(5, 0));
}

TEST(BrightnessAt, ShortLevelListsFailOnlyWhenFaded) {
    Mode mode;
    mode.steps = {step(0, {10, 20, 30}), step(600, {50, 50, 50, 50, 50}, false), step(900, {1, 2, 3, 4, 5, 6})};
    EXPECT_EQ(mode.get_brightness_at(0), (Levels{10, 20, 30}));       // copies keep their length
    EXPECT_EQ(mode.get_brightness_at(300), (Levels{10, 20, 30}));     // a jump copies the short list
    EXPECT_EQ(mode.get_brightness_at(2000), (Levels{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(mode.get_brightness_at(750), (Levels{26, 26, 26, 27, 28}));  // extra levels ignored when fading

    mode.steps[1]->fade = true;
    EXPECT_THROW(mode.get_brightness_at(300), std::out_of_range);
}

// The one-pass search must give what the sorted list gives, ties and duplicates included.
TEST(BrightnessAt, AgreesWithTheSortedListRule) {
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> minute(0, 30), level(0, 100), count(1, 12), coin(0, 1);
    for (int round = 0; round < 300; ++round) {
        Mode mode;
        const int n = count(rng);
        for (int i = 0; i < n; ++i) {
            mode.steps.push_back(step(minute(rng) * 10, {level(rng), level(rng), level(rng), level(rng), level(rng)},
                                      coin(rng) == 1));
        }
        for (double t = -5; t <= 305; t += 2.5) {
            ASSERT_EQ(mode.get_brightness_at(t), reference_levels(mode, t)) << "round " << round << " t " << t;
        }
    }
}

TEST(BrightnessAt, MinutesBeyondADoublesPrecisionOrFarApartStayBetweenTheirNeighbours) {
    struct Case {
        long long from, to;
        double t;
    };
    const Case cases[] = {
        {0, 9007199254740993LL, 9007199254740992.0},  // the far minute rounds down as a double
        {0, 9007199254740993LL, 100.0},
        {-4611686018427387904LL, 4611686018427387904LL, 0.0},  // the span overflows 64 bits
        {-4611686018427387904LL, 4611686018427387904LL, 4.6e18},
        {LLONG_MIN, LLONG_MAX, 1e30},
        {LLONG_MIN, LLONG_MAX, -1e30},
    };
    for (const Case& c : cases) {
        Mode mode;
        mode.steps = {step(c.from, {0, 100, 0, 100, 50}), step(c.to, {100, 0, 100, 0, 50})};
        const Levels levels = mode.get_brightness_at(c.t);
        for (int level : levels) {
            EXPECT_GE(level, 0) << c.from << " " << c.to << " at " << c.t;
            EXPECT_LE(level, 100) << c.from << " " << c.to << " at " << c.t;
        }
        EXPECT_EQ(levels[4], 50);
    }
    Mode mode;
    mode.steps = {step(0, {0, 0, 0, 0, 0}), step(9007199254740993LL, {100, 100, 100, 100, 100})};
    EXPECT_EQ(mode.get_brightness_at(9007199254740992.0)[0], 100) << "still before the last step, all but there";
    EXPECT_EQ(mode.get_brightness_at(1e300), Levels(5, 100));
}
