#include <gtest/gtest.h>

#include "editor/timeline_geometry.h"
#include "editor_fixtures.h"

using namespace korvelt;
using namespace korvelt::editor;
using korvelt::testing::make_step;

TEST(TimelineGeometry, MinuteToXAndBackOnAThousandPixelCanvas) {
    EXPECT_DOUBLE_EQ(tx(0, 1000), 75.0);
    EXPECT_DOUBLE_EQ(tx(720, 1000), 532.5);
    EXPECT_DOUBLE_EQ(tx(1440, 1000), 990.0);
    EXPECT_DOUBLE_EQ(tx(-60, 1000), 75.0 - 915.0 / 24);  // not clamped

    struct Case {
        double x;
        int minute;
    };
    for (const Case& c : {Case{74, 0}, Case{75, 0}, Case{76, 0}, Case{77, 2}, Case{532, 718}, Case{532.5, 720},
                          Case{990, 1440}, Case{5000, 1440}, Case{-1e12, 0}, Case{1e12, 1440}}) {
        EXPECT_EQ(x_to_min(c.x, 1000), c.minute) << "x " << c.x;
    }
}

TEST(TimelineGeometry, NarrowCanvasPinsEverythingToTheLeftMargin) {
    for (int w : {1, 30, 85}) {
        EXPECT_DOUBLE_EQ(tx(720, w), 75.0) << w;
        EXPECT_EQ(x_to_min(500, w), 0) << w;
    }
    EXPECT_EQ(x_to_min(77, 86), 1440);  // usable 1: every pixel right of PAD_L is past the day
}

TEST(TimelineGeometry, RoundTripLosesAGridStepWhereTheFloatFallsShort) {
    // Truncation after the float division: minute 2 comes back as 0 at 1000 px.
    EXPECT_EQ(x_to_min(tx(2, 1000), 1000), 0);
    int lower = 0;
    for (int m = 0; m <= 1440; m += 2) {
        const int back = x_to_min(tx(m, 1000), 1000);
        ASSERT_TRUE(back == m || back == m - 2) << m;
        lower += back != m;
    }
    EXPECT_EQ(lower, 107);
}

TEST(TimelineGeometry, RowsAndChannels) {
    EXPECT_EQ(row_height(1), 35);
    EXPECT_EQ(row_height(201), 35);
    EXPECT_EQ(row_height(202), 36);
    EXPECT_EQ(row_height(400), 75);
    struct Case {
        long y;
        int ch;
    };
    for (const Case& c : {Case{-3, 0}, Case{0, 0}, Case{74, 0}, Case{75, 1}, Case{149, 1}, Case{300, 4},
                          Case{374, 4}, Case{375, 4}, Case{10000, 4}}) {
        EXPECT_EQ(y_to_ch(c.y, 400), c.ch) << "y " << c.y;
    }
    EXPECT_EQ(y_to_ch(-1, 400), 0);  // floors to row -1, clamped
}

TEST(TimelineGeometry, MarkerHitIsInclusiveAndTheEarliestStepWins) {
    // At 1000 px one minute is 915/1440 px: minute 720 sits at 532.5, minute 730 at 538.85.
    auto a = make_step(720);
    auto b = make_step(730);
    const std::vector<StepPtr> sorted{a, b};
    EXPECT_EQ(find_step_near(sorted, 542.5, 1000), a);   // exactly 10 px from a
    EXPECT_EQ(find_step_near(sorted, 543.0, 1000), b);   // 10.5 px from a
    EXPECT_EQ(find_step_near(sorted, 538.0, 1000), a);   // b is nearer, but a comes first in time
    EXPECT_EQ(find_step_near({a}, 543.0, 1000), nullptr);
    EXPECT_EQ(find_step_near({a}, 544.0, 1000, 12.0), a);  // a wider catch
    EXPECT_EQ(find_step_near({}, 532.5, 1000), nullptr);
}
