// The kit's logic that needs no display: pixels, colours, steps, dates, option values.
#include <gtest/gtest.h>

#include <cmath>

#include "ui/calendar_month.h"
#include "ui/raster.h"
#include "ui/slider.h"
#include "ui/value.h"

using namespace korvelt::ui;

namespace {

// Calls the kit's plain functions and value types with fixed inputs and compares the results with
// numbers worked out by hand. The tests share no state and need no order. Exact values are checked
// where rounding is part of the contract, such as step snapping and colour mixing, while blended
// edge pixels are only held to ranges, so that the smoothing may change without breaking them.
TEST(Raster, EdgesGetPartialCoverageAndTheInsideIsSolid) {
    Rgb bg{0, 0, 0}, fill{200, 100, 50};
    raster::Pixels p = raster::paint(20, 20, bg, {{raster::Shape::box(0, 0, 20, 20, 8), fill}});
    const auto* centre = p.at(10, 10);
    // A pixel is four bytes: red, green, blue and alpha. Index 3 is therefore the opacity, and 255
    // is fully solid.
    EXPECT_EQ(centre[0], 200);
    EXPECT_EQ(centre[3], 255);
    EXPECT_EQ(p.at(0, 0)[0], 0);  // the cut corner shows the background
    // Along the arc the colour is between background and fill.
    int partial = 0;
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 8; ++i) partial += p.at(i, j)[0] > 0 && p.at(i, j)[0] < 200;
    // The 8 by 8 square holds the whole rounded corner of radius 8. A hard edge without smoothing
    // would give no in-between values at all.
    EXPECT_GE(partial, 6);
    // Symmetric corners: the kit mirrors one painted quadrant into the others.
    for (int j = 0; j < 20; ++j)
        for (int i = 0; i < 20; ++i) ASSERT_EQ(p.at(i, j)[0], p.at(19 - i, 19 - j)[0]) << i << "," << j;
}

TEST(Raster, WithoutABackgroundTheOutsideIsTransparent) {
    // With no background to blend into, edge coverage goes into alpha, so the loop below counts
    // partial alpha and not partial colour.
    raster::Pixels p = raster::paint(10, 10, std::nullopt, {{raster::Shape::disc(5, 5, 4), Rgb{255, 255, 255}}});
    EXPECT_EQ(p.at(0, 0)[3], 0);
    EXPECT_EQ(p.at(5, 5)[3], 255);
    EXPECT_EQ(p.at(5, 5)[0], 255);
    int partial = 0;
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 10; ++i) partial += p.at(i, j)[3] > 0 && p.at(i, j)[3] < 255;
    EXPECT_GE(partial, 8);
}

TEST(Raster, ABorderSitsInsideTheBox) {
    // The 6 is the corner radius and the 2 the border width; blue is the fill and red the border.
    // Rows 0 and 1 are thus red and row 2 is blue.
    auto layers = raster::bordered_box(0, 0, 30, 20, 6, 2, Rgb{0, 0, 255}, Rgb{255, 0, 0});
    raster::Pixels p = raster::paint(30, 20, Rgb{0, 0, 0}, layers);
    EXPECT_EQ(p.at(15, 0)[0], 255);  // border row
    EXPECT_EQ(p.at(15, 1)[0], 255);
    EXPECT_EQ(p.at(15, 2)[2], 255);  // fill starts after two pixels
    EXPECT_EQ(p.at(15, 2)[0], 0);
}

TEST(Raster, ResamplingAveragesAndKeepsTransparentEdgesClean) {
    raster::Pixels src(4, 2);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 4; ++i) {
            auto* q = src.at(i, j);
            bool red = i < 2;
            q[0] = red ? 255 : 0, q[1] = 0, q[2] = red ? 0 : 255, q[3] = 255;
        }
    raster::Pixels half = raster::resample(src, 2, 1);
    // The bound is loose because a filter may take in some of the neighbouring colour; the left
    // pixel only has to stay mainly red and the right one mainly blue.
    EXPECT_GT(half.at(0, 0)[0], 150);
    EXPECT_GT(half.at(1, 0)[2], 150);

    // A white pixel beside fully transparent black ones stays white, not grey.
    raster::Pixels dot(3, 1);
    dot.at(1, 0)[0] = dot.at(1, 0)[1] = dot.at(1, 0)[2] = 255;
    dot.at(1, 0)[3] = 255;
    raster::Pixels big = raster::resample(dot, 9, 3);
    for (int i = 0; i < 9; ++i) {
        // Colour has to be weighted by alpha, or the black of the invisible neighbours would
        // darken the edge. Where alpha is 0 the colour can't be seen and is not checked.
        if (big.at(i, 1)[3] > 0) {
            EXPECT_EQ(big.at(i, 1)[0], 255) << i;
        }
    }
    EXPECT_EQ(raster::resample(src, 74, 74).width, 74);
    // A zero size gives an empty image and no error.
    EXPECT_EQ(raster::resample(src, 0, 5).width, 0);
}

TEST(Colors, ParseMixAndLighten) {
    EXPECT_EQ(parse_color("#1a1a2e"), (Rgb{0x1a, 0x1a, 0x2e}));
    EXPECT_EQ(parse_color("#1A1A2E"), (Rgb{0x1a, 0x1a, 0x2e}));
    EXPECT_EQ(parse_color("#fff"), (Rgb{255, 255, 255}));
    EXPECT_EQ(parse_color("white"), (Rgb{255, 255, 255}));
    EXPECT_EQ(parse_color("transparent"), std::nullopt);
    EXPECT_EQ(parse_color("#12345"), std::nullopt);
    EXPECT_EQ(parse_color("#GG0000"), std::nullopt);
    // Half of 255 is 127.5, which rounds up to 128, or 80 in hex.
    EXPECT_EQ(to_hex(mix(Rgb{0, 0, 0}, Rgb{255, 255, 255}, 0.5)), "#808080");
    EXPECT_EQ(lighten("#000000"), "#333333");
    EXPECT_TRUE(is_transparent("transparent"));
    // parse_color() answers "transparent" with no value, but color_rgb() must return a colour and
    // so throws.
    EXPECT_THROW(color_rgb("transparent"), Error);
}

TEST(SliderSteps, SnapToTheNearestStepWithTiesToEven) {
    struct Case {
        double value, from, to;
        int steps;
        double expected;
    };
    // Ties go to the even step: 42.5 / 5 = 8.5 gives step 8, or 40, and 47.5 / 5 = 9.5 gives step
    // 10, or 50. Steps count from the lower end: 240 to 660 in 28 is 15 each, so 250 becomes 255.
    // Zero steps leave the value alone, and a range may run downwards.
    const Case cases[] = {
        {42, 0, 100, 20, 40},     {43, 0, 100, 20, 45},     {42.5, 0, 100, 20, 40},  {47.5, 0, 100, 20, 50},
        {-3, 0, 100, 20, 0},      {250, 0, 100, 20, 100},   {250, 240, 660, 28, 255}, {1100, 1080, 1410, 22, 1095},
        {0.37, 0, 1, 0, 0.37},    {5, 10, 0, 2, 5},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(snap_to_step(c.value, c.from, c.to, c.steps), c.expected)
            << c.value << " in " << c.from << ".." << c.to << " / " << c.steps;
}

TEST(CalendarMonth, WeekdaysLeapYearsAndTheSixWeekGrid) {
    // Weekdays count from Monday as 0, so Thursday is 3. The 1969 date checks that days before
    // 1970 don't turn negative.
    EXPECT_EQ(weekday(Date{1970, 1, 1}), 3);  // Thursday
    EXPECT_EQ(weekday(Date{2024, 2, 29}), 3);
    EXPECT_EQ(weekday(Date{2000, 1, 1}), 5);  // Saturday
    EXPECT_EQ(weekday(Date{1969, 12, 31}), 2);
    EXPECT_EQ(days_in_month(2024, 2), 29);
    // A century year is a leap year only if 400 divides it: 2000 is one, 1900 is not.
    EXPECT_EQ(days_in_month(1900, 2), 28);
    EXPECT_EQ(days_in_month(2000, 2), 29);
    EXPECT_EQ(days_in_month(2023, 4), 30);
    EXPECT_EQ(add_months(2024, 1, -1), (Date{2023, 12, 1}));
    EXPECT_EQ(add_months(2024, 12, 1), (Date{2025, 1, 1}));
    // Fifteen months back from March 2024 crosses two year ends: three months reach December 2023
    // and twelve more December 2022.
    EXPECT_EQ(add_months(2024, 3, -15), (Date{2022, 12, 1}));
    EXPECT_EQ(month_title(2025, 3), "March 2025");

    auto grid = month_grid(2024, 2);  // starts on a Thursday
    // The grid begins on the Monday on or before the 1st. February 2024 starts on a Thursday, so
    // three January days come first and the 29th lands at 3 + 28 = 31.
    EXPECT_EQ(grid[0], (Date{2024, 1, 29}));
    EXPECT_EQ(grid[3], (Date{2024, 2, 1}));
    EXPECT_EQ(grid[31], (Date{2024, 2, 29}));
    EXPECT_EQ(grid[32], (Date{2024, 3, 1}));
    EXPECT_EQ(month_grid(2021, 2)[0], (Date{2021, 2, 1}));  // a Monday
}

TEST(OptionValues, TuplesListsPairsAndCommandsTakeTheirForms) {
    Opt font{"font", {"Consolas", 11, "bold"}};
    EXPECT_EQ(font.value.font(), Font("Consolas", 11, "bold"));
    // A list that starts with a number has no family, so the default one is used.
    Opt size_only{"font", {10, "bold"}};
    EXPECT_EQ(size_only.value.font().family(), Font::DEFAULT_FAMILY);
    EXPECT_EQ(Value(9).font(), Font(9));
    Opt pad{"padx", {5, 10}};
    EXPECT_EQ(pad.value.pad(), (Pad{5, 10}));
    Opt values{"values", {"x1", "x2"}};
    EXPECT_EQ(values.value.strings(), (StringList{"x1", "x2"}));
    EXPECT_EQ(Value(80).integer(), 80);
    EXPECT_EQ(Value(0.5).num(), 0.5);
    // A double keeps its decimal point as text, so 7.0 does not read like the integer 7.
    EXPECT_EQ(Value(7.0).str(), "7.0");
    EXPECT_EQ(Value("12").integer(), 12);
    EXPECT_TRUE(Value(true).boolean());
    EXPECT_FALSE(Value("0").boolean());
    EXPECT_THROW(Value("wide").num(), Error);

    int plain = 0;
    std::string picked;
    double moved = 0;
    Value(Command([&] { ++plain; })).call();
    // A callable without parameters may be given an argument, which is dropped. The reverse fails:
    // the last line below calls one that needs a string without any and gets an error.
    Value([&] { ++plain; }).call("ignored");
    Value([&](const std::string& s) { picked = s; }).call("x4");
    Value([&](double v) { moved = v; }).call(40.0);
    EXPECT_EQ(plain, 2);
    EXPECT_EQ(picked, "x4");
    EXPECT_EQ(moved, 40.0);
    // An empty value counts as no command, so calling it does nothing.
    EXPECT_NO_THROW(Value().call());
    EXPECT_THROW(Value([](const std::string&) {}).call(), Error);
}

}  // namespace
