// The channel bars' arithmetic: where a press lands, how wide a level paints, its PWM value,
// its label and the spin box's reading.

#include <gtest/gtest.h>

#include "slots/bar_figures.h"
#include "slots/scale_color.h"

using namespace korvelt;

// Each tuple is a pixel column, the canvas width and the expected percent. The order of the
// arithmetic shows at 29 on 100: 29 / 100 * 100 is 28.999… in doubles and is cut to 28, while
// multiplying first would give 29. Columns left or right of the canvas end at 0 and 100, and 160
// on a width of 0 gives 50 because 320 px stands in for the missing width.
TEST(BarFigures, PressesAndFillsDivideFirstThenCut) {
    struct Case {
        double x;
        int width, percent;
    };
    for (const Case& c : {Case{0, 400, 0}, Case{3, 400, 0}, Case{4, 400, 1}, Case{399, 400, 99}, Case{400, 400, 100},
                          Case{-30, 400, 0}, Case{900, 400, 100}, Case{29, 100, 28}, Case{160, 0, 50}}) {
        EXPECT_EQ(percent_at(c.x, c.width), c.percent) << c.x << " on " << c.width;
    }
    // The way back from percent to pixels loses the same fraction, so 29 % of 100 px paints 28.
    EXPECT_EQ(fill_width(29, 100), 28);
    EXPECT_EQ(fill_width(36, 400), 144);
    EXPECT_EQ(fill_width(50, 0), 160);  // a canvas reporting no width counts as 320 px
    EXPECT_EQ(fill_width(0, 400), 0);
}

// The scale is 1023 points for 100 %. The one tie among whole percents is 50, at 511.5, which goes
// to the even 512; 25 % is 255.75 and becomes 256, and 75 % is 767.25 and becomes 767.
TEST(BarFigures, PwmRoundsHalvesToEven) {
    for (const auto& [pct, pwm] : {std::pair{0, 0}, {1, 10}, {25, 256}, {50, 512}, {75, 767}, {100, 1023}})
        EXPECT_EQ(pwm_of(pct), pwm) << pct;
}

TEST(BarFigures, LabelThresholdsAreStrictOnTheUnclampedFill) {
    const std::string name = "Channel 1 – Cool White";
    struct Case {
        int percent;
        const char* label;
    };
    // On 400 px, 12 % fills 48 px and shows nothing, 13 % fills 52 and shows the percent, 35 %
    // fills exactly 140 and still shows just that, and 36 % fills 144 and gets the full text.
    for (const Case& c : {Case{12, ""}, Case{13, "13%"}, Case{35, "35%"}, Case{36, "36% (368pts) – Channel 1 – Cool White"},
                          Case{50, "50% (512pts) – Channel 1 – Cool White"}}) {
        EXPECT_EQ(bar_label(c.percent, fill_width(c.percent, 400), name), c.label) << c.percent;
    }
    EXPECT_EQ(bar_label(20, 50, name), "");   // 50 px is not above 50
    EXPECT_EQ(bar_label(20, 140, name), "20%");  // 140 px is not above 140
}

TEST(BarFigures, DefaultStyleNamesFollowTheLanguage) {
    // A name holding one of the default words is rebuilt from the channel index and the language,
    // so index 2 yields number 3. A language without its own names, such as "fr", gets the English
    // ones.
    EXPECT_EQ(bar_channel_name("Canal 3 – Red", 2, "de"), "Kanal 3 – Rot");
    EXPECT_EQ(bar_channel_name("Canal 3 – Red", 2, "en"), "Channel 3 – Red");
    EXPECT_EQ(bar_channel_name("Canal 3 – Red", 2, "fr"), "Channel 3 – Red");
    EXPECT_EQ(bar_channel_name("My Channel", 0, "en"), "Channel 1 – Cool White");  // containment is enough
    EXPECT_EQ(bar_channel_name("Kanal 5", 4, "de"), "Kanal 5 – Blau");
    EXPECT_EQ(bar_channel_name("channel one", 0, "en"), "channel one");  // lower case does not count
    EXPECT_EQ(bar_channel_name("Royal Blue", 4, "de"), "Royal Blue");
}

TEST(BarFigures, SpinBoxTextReadsAsADecimalNumberThenClamps) {
    struct Case {
        const char* text;
        std::optional<int> level;
    };
    // A leading zero does not switch to octal, and a fraction is cut. A number far beyond the int
    // range still ends at 100, so the clamp has to come before the conversion to int. Text that is
    // not wholly a finite number yields no level, which differs from level 0.
    for (const Case& c : {Case{"42", 42}, Case{"010", 10}, Case{" 7 ", 7}, Case{"12.7", 12}, Case{"-3", 0},
                          Case{"150", 100}, Case{"1e2", 100}, Case{"+5", 5}, Case{"99999999999999999999999", 100},
                          Case{"abc", std::nullopt}, Case{"", std::nullopt}, Case{"12%", std::nullopt},
                          Case{"nan", std::nullopt}, Case{"inf", std::nullopt}}) {
        EXPECT_EQ(spin_box_level(c.text), c.level) << '"' << c.text << '"';
    }
}

TEST(ScaleColor, ScalesEachComponentAndCutsWithoutClamping) {
    using Rgb = std::array<long long, 3>;
    struct Case {
        const char* color;
        double factor;
        Rgb rgb;
    };
    // Results are cut toward zero and may leave 0 to 255: 255 * 0.5 is 127.5 and gives 127, while
    // 255 * 1.5 gives 382. Extra leading hashes are skipped, and digits after the first six are
    // ignored.
    for (const Case& c : {Case{"#FF4422", 0.5, {127, 34, 17}}, Case{"#ff4422", 1.0, {255, 68, 34}},
                          Case{"#FF4422", 0.0, {0, 0, 0}}, Case{"#FFFFFF", 0.999, {254, 254, 254}},
                          Case{"#E8F4FF", 1.5, {348, 366, 382}}, Case{"#E8F4FF", 0.18 + 0.82 * 1 / 100, {43, 45, 47}},
                          Case{"#E8F4FF", 0.59, {136, 143, 150}}, Case{"##FF4422", 0.5, {127, 34, 17}},
                          Case{"#FF442280", 1.0, {255, 68, 34}}, Case{"#102030", -1.0, {-16, -32, -48}}}) {
        EXPECT_EQ(_scale_color(c.color, c.factor), c.rgb) << c.color << " x " << c.factor;
    }
    // Fewer than six digits after the hashes, or a character that is no hex digit, throws instead
    // of yielding a colour.
    for (const char* bad : {"#FFF", "", "#", "#GG0000", "#12345"}) EXPECT_THROW(_scale_color(bad, 1.0), std::invalid_argument) << bad;
}
