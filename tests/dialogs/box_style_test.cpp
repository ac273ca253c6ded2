/*
 * Checks the arithmetic and the random colours behind the message boxes without opening a window.
 * The position is the parent's corner plus half the difference in size, rounded down, and the
 * colours are compared by seeding the generator twice and repeating the draws by hand.
 */
#include <gtest/gtest.h>

#include <set>

#include "dialogs/box_style.h"
#include "util/random.h"

using namespace korvelt;
using namespace korvelt::dialogs;

TEST(BoxGeometry, CentresOverTheParentRoundingHalvesDown) {
    struct Case {
        int x, y, w, h;
        const char* geometry;
    };
    for (const Case& c : {
             // 100 + (1550 - 420) / 2 = 665 and 50 + (1020 - 220) / 2 = 450. The plus sign stays
             // in front of a negative offset.
             Case{100, 50, 1550, 1020, "420x220+665+450"},
             Case{100, 0, 421, 220, "420x220+100+0"},   // +1 / 2 gives 0
             Case{100, 0, 419, 219, "420x220+99+-1"},   // -1 / 2 gives -1, not 0
             Case{0, 0, 300, 100, "420x220+-60+-60"},   // narrower than the box at the screen edge
             Case{-500, -20, 420, 220, "420x220+-500+-20"},
             Case{10, 10, 1, 1, "420x220+-200+-100"},  // -419 / 2 gives -210
         }) {
        EXPECT_EQ(box_geometry(c.x, c.y, c.w, c.h), c.geometry) << c.x << "," << c.y << " " << c.w << "x" << c.h;
    }
}

// The question dialogs: the step deletion (340x160), the slot deletion (350x160), the new slot (360x170).
TEST(BoxGeometry, CentredPositionOfOtherSizes) {
    EXPECT_EQ(centred_position(100, 50, 1550, 1020, 340, 160), "+705+480");
    EXPECT_EQ(centred_position(100, 50, 1401, 1020, 340, 160), "+630+480");
    EXPECT_EQ(centred_position(0, 0, 1, 1, 340, 160), "+-170+-80");
    EXPECT_EQ(centred_position(0, 0, 1550, 1020, 360, 170), "+595+425");
}

TEST(BoxColors, FiveDrawsInFieldOrderFromTheirTables) {
    // Each pick uses up one random number, so the five assignments below must stay in the order
    // draw_box_colors uses.
    auto pick = [](auto& table) { return std::string(table[random_index(table.size())]); };
    for (unsigned seed : {3u, 99u}) {
        seed_random(seed);
        BoxColors expected;
        expected.bg = pick(BG_COLORS);
        expected.neon = pick(NEON_COLORS);
        expected.title = pick(NEON_COLORS);
        expected.text = pick(TEXT_COLORS);
        expected.button = pick(NEON_COLORS);
        seed_random(seed);
        EXPECT_EQ(draw_box_colors(), expected) << seed;
    }
}

TEST(BoxColors, EveryBackgroundCanBeDrawn) {
    seed_random(5);
    std::set<std::string> seen;
    // The fixed seed makes these 300 draws the same on each run, so the test cannot fail by
    // chance.
    for (int i = 0; i < 300; ++i) seen.insert(draw_box_colors().bg);
    EXPECT_EQ(seen.size(), BG_COLORS.size());
}
