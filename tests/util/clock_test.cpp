// Wall-clock times: the Central European summer-time rule, and the moment a wall-clock time
// names, under POSIX zone rules so that no time-zone data is needed.

#include <gtest/gtest.h>

#include "support/time_zone.h"
#include "util/clock.h"
#include "util/summer_time.h"

using namespace korvelt;
using namespace korvelt::testing;

namespace {

TEST(SummerTime, FromTheLastSundayOfMarchAtTwoToTheLastSundayOfOctoberAtThree) {
    struct Case {
        LocalDateTime t;
        bool summer;
    };
    const Case cases[] = {
        {{2025, 3, 30, 1, 59, 59}, false}, {{2025, 3, 30, 2, 0, 0}, true},
        {{2025, 10, 26, 2, 59, 59}, true}, {{2025, 10, 26, 3, 0, 0}, false},
        {{2024, 3, 31, 1, 59, 59}, false}, {{2024, 3, 31, 2, 0, 0}, true},  // March 31 a Sunday
        {{2027, 10, 31, 2, 59, 59}, true}, {{2027, 10, 31, 3, 0, 0}, false},  // October 31 a Sunday
        {{2026, 3, 29, 2, 0, 0}, true},    {{2026, 3, 28, 23, 0, 0}, false},
        {{2026, 10, 25, 2, 30, 0}, true},  // the hour the clock passes twice
        {{2026, 1, 1, 0, 0, 0}, false},    {{2026, 12, 31, 23, 59, 59}, false},
        {{2026, 7, 1, 12, 0, 0}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_central_european_dst(c.t), c.summer)
            << c.t.year << "-" << c.t.month << "-" << c.t.day << " " << c.t.hour << ":" << c.t.minute;
}

TEST(LocalTime, AWallClockTimeNamesItsFirstMomentAndAGapTheOffsetBefore) {
    use_zone(CENTRAL_EUROPE);
    struct Case {
        LocalDateTime t;
        std::time_t moment;
    };
    const Case cases[] = {
        {{2026, 1, 15, 12, 0, 0}, utc(2026, 1, 15, 11, 0)},
        {{2026, 7, 15, 12, 0, 0}, utc(2026, 7, 15, 10, 0)},
        {{2026, 10, 25, 2, 30, 0}, utc(2026, 10, 25, 0, 30)},  // shown twice: summer time's
        {{2026, 3, 29, 2, 30, 0}, utc(2026, 3, 29, 1, 30)},    // skipped: winter time's offset
        {{2026, 3, 29, 3, 0, 0}, utc(2026, 3, 29, 1, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(local_to_posix(c.t), c.moment) << c.t.month << "-" << c.t.day << " " << c.t.hour << ":" << c.t.minute;
        if (c.t.month != 3 || c.t.hour != 2) {
            EXPECT_EQ(local_date_time(c.moment), c.t) << "and back";
        }
    }

    use_zone("UTC");
    EXPECT_EQ(local_to_posix({2026, 10, 25, 2, 30, 0}), utc(2026, 10, 25, 2, 30));
    EXPECT_EQ(format_date_time(local_date_time(utc(2026, 4, 1, 14, 30)), "%d.%m.%Y %H:%M:%S"), "01.04.2026 14:30:00");
}

}  // namespace
