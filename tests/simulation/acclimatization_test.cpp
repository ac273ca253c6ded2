// The acclimatization's day count at switch-on and its ramp on the wall clock.

#include <gtest/gtest.h>

#include "simulation/acclimatization.h"

using namespace korvelt;

namespace {

constexpr double START = 1'750'000'000.0;
constexpr double DAY = 86400.0;

TEST(Acclimatization, SwitchOnReadsAFiniteDecimalDayCount) {
    struct Case {
        const char* box;
        double days;
    };
    for (const Case& c : {Case{"7 Days", 7.0}, Case{"14 Days", 14.0}, Case{"2.5 Days", 2.5}, Case{"  3", 3.0},
                          Case{"abc", 7.0}, Case{"", 7.0}, Case{"7Days", 7.0}, Case{"inf Days", 7.0},
                          Case{"1e400", 7.0}, Case{"nan", 7.0}, Case{"0x10", 7.0}, Case{"-2 Days", -2.0}})
        EXPECT_EQ(acclimation_days_at_switch_on(c.box), c.days) << c.box;
}

TEST(Acclimatization, TheRampRisesFromHalfToFullThenEnds) {
    const std::vector<double> levels{80, 50, 1, 0, 100};
    AcclimRamp at_start = acclimatization_ramp(levels, "7 Days", START, START);
    ASSERT_EQ(at_start.kind, AcclimRamp::Dimmed);
    EXPECT_EQ(at_start.levels, (std::vector<double>{40, 25, 0, 0, 50}));

    AcclimRamp half = acclimatization_ramp({80, 33, 100}, "7 Days", START, START + 3.5 * DAY);
    EXPECT_EQ(half.levels, (std::vector<double>{60, 24, 75}));
    EXPECT_EQ(acclimatization_ramp({80}, "14 Days", START, START + 7 * DAY).levels, (std::vector<double>{60}));
    // Fractional levels (clouds) dim to whole percents.
    EXPECT_EQ(acclimatization_ramp({42.9}, "7 Days", START, START).levels, (std::vector<double>{21}));

    EXPECT_EQ(acclimatization_ramp(levels, "7 Days", START - 10 * DAY, START).kind, AcclimRamp::Over);
    EXPECT_EQ(acclimatization_ramp(levels, "0 Days", START, START).kind, AcclimRamp::Over);
    // A clock set back: the factor falls below a half and the levels clamp at 0.
    EXPECT_EQ(acclimatization_ramp(levels, "7 Days", START + 14 * DAY, START).levels, std::vector<double>(5, 0.0));
}

TEST(Acclimatization, WithoutAWholeDayCountTheLevelsStayUndimmed) {
    const std::vector<double> levels{80, 50, 1, 0, 100};
    for (const char* box : {"abc", "2.5 Days", "7Days", ""})
        EXPECT_EQ(acclimatization_ramp(levels, box, START, START).kind, AcclimRamp::Unreadable) << box;
    // Zero days with the clock set back has no factor at all.
    EXPECT_EQ(acclimatization_ramp(levels, "0 Days", START, START - DAY).kind, AcclimRamp::Unreadable);
}

}  // namespace
