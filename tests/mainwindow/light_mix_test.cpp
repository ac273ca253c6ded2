// The light-mix preview's arithmetic: the additive mix, glare, caption and the tiles.

#include <gtest/gtest.h>

#include <stdexcept>

#include "mainwindow/light_mix.h"
#include "model/channels.h"

using namespace korvelt;

namespace {

// Checks the arithmetic behind the light preview without opening a window. Levels and colour
// strings go into the mix, and the mixed colour then yields the glare, the luminance and from that
// the caption's text colour, while the caption itself comes from the levels alone. The tiles are
// worked out separately, one channel at a time, and treat unreadable colours more strictly than
// the mix does.
const std::vector<std::string> DEFAULTS = {"#E8F4FF", "#F4C17F", "#FF4422", "#00CC44", "#3399FF"};

TEST(LightMix, TheSwatchGlareAndCaptionFollowTheLevels) {
    struct Case {
        ChannelPercents levels;
        const char *swatch, *glare, *caption, *caption_color;
    } cases[] = {
        {{0, 0, 0, 0, 0}, "#000000", "#505050", "💤 SYSTEM STANDBY (LIGHTS OFF)", "#ffffff"},
        {{0, 0, 100, 0, 0}, "#ff4422", "#ff9472", "🌒 TWILIGHT PHASE", "#ffffff"},
        {{100, 100, 100, 100, 100}, "#ffffff", "#ffffff", "🌕 HIGH SUNSHINE", "#000000"},
        {{50, 0, 0, 0, 0}, "#747a7f", "#c4cacf", "🌑 DEEP ECLIPSE", "#ffffff"},
        {{20, 20, 20, 20, 20}, "#9cac93", "#ecfce3", "🌒 TWILIGHT PHASE", "#000000"},
        {{50, 50, 50, 50, 50}, "#ffffff", "#ffffff", "🌔 OVERCAST DAYLIGHT", "#000000"},
        {{80, 80, 80, 80, 80}, "#ffffff", "#ffffff", "🌕 HIGH SUNSHINE", "#000000"},
        {{99, 0, 0, 0, 0}, "#e5f1fc", "#ffffff", "🌑 DEEP ECLIPSE", "#000000"},
        {{200, 200, 200, 200, 0}, "#ffffff", "#ffffff", "☀️ MAX RADIATION WARNING", "#000000"},
    };
    // Worked for five times 20: the reds 232 + 244 + 255 + 0 + 51 = 782 give 156.4, cut to 156
    // (9c). The captions follow the sum of the levels: 99 is still DEEP ECLIPSE, 100 is TWILIGHT
    // PHASE, 400 is HIGH SUNSHINE.
    for (const Case& c : cases) {
        const ui::Rgb mixed = mix_color(c.levels, DEFAULTS);
        EXPECT_EQ(ui::to_hex_lower(mixed), c.swatch);
        EXPECT_EQ(ui::to_hex_lower(glare_color(mixed)), c.glare);
        EXPECT_EQ(brightness_caption(c.levels), c.caption);
        EXPECT_STREQ(caption_color(luminance(mixed)), c.caption_color);
    }
    // 0.299 x 255 + 0.587 x 68 + 0.114 x 34 = 120.037. Black text starts just above 128, so this
    // red gets white.
    EXPECT_NEAR(luminance(mix_color({0, 0, 100, 0, 0}, DEFAULTS)), 120.037, 1e-9);
    EXPECT_NEAR(luminance(mix_color({20, 20, 20, 20, 20}, DEFAULTS)), 164.366, 1e-9);
    EXPECT_STREQ(caption_color(128.0), "#ffffff");
    EXPECT_STREQ(caption_color(128.001), "#000000");
}

TEST(LightMix, ColoursReadAsTheirFirstSixDigitsAndUnreadableOnesStopTheMix) {
    // Leading hash signs are all dropped, and digits after the sixth are ignored.
    EXPECT_EQ(ui::to_hex_lower(mix_color({100}, {"##ff4422"})), "#ff4422");
    EXPECT_EQ(ui::to_hex_lower(mix_color({100}, {"#ff4422aa"})), "#ff4422");
    for (const char* bad : {"#FFF", "red", "#GG0000", ""})
        EXPECT_THROW(mix_color({100}, {bad}), std::invalid_argument) << bad;
    // A channel at 0 is not read; a missing colour only matters while lit.
    EXPECT_EQ(ui::to_hex_lower(mix_color({0, 100}, {"#FFF", "#00CC44"})), "#00cc44");
    EXPECT_EQ(ui::to_hex_lower(mix_color({100, 0, 0}, {"#FF4422"})), "#ff4422");
    EXPECT_THROW(mix_color({0, 0, 10}, {"#FF4422"}), std::invalid_argument);
}

TEST(LightMix, TilesScaleTheirColourAndShowEightCharactersOfTheName) {
    const std::vector<std::string> names = {"Canal 1 – Cool White", "$HOME {", "Blau"};
    const TileLook half = tile_look(50, 0, DEFAULTS, names);
    EXPECT_EQ(half.fill, "#747a7f");
    EXPECT_EQ(half.percent, "50%");
    EXPECT_TRUE(half.lit);
    EXPECT_EQ(half.name, "Canal 1 ");
    const TileLook off = tile_look(0, 1, DEFAULTS, names);
    EXPECT_EQ(off.fill, "#000000");
    EXPECT_EQ(off.percent, "0%");
    EXPECT_FALSE(off.lit);
    EXPECT_EQ(off.name, "$HOME {");
    EXPECT_EQ(tile_name(4, names), "");  // a project with fewer names shows an empty one
    // Eight characters, not bytes: this result is 12 bytes long in UTF-8, and a cut at byte 8
    // would lose the last three letters.
    EXPECT_EQ(tile_name(0, {"Grün–Türkis–Blau"}), "Grün–Tür");
    EXPECT_THROW(tile_look(10, 3, {"#FF4422"}, names), std::invalid_argument);
    // Unlike the mix, a tile reads its colour at level 0 too, so an unreadable one throws even
    // when unlit.
    EXPECT_THROW(tile_look(0, 0, {"#FFF"}, names), std::invalid_argument);
}

}  // namespace
