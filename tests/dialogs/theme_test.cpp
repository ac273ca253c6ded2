/*
 * Checks the colour tables and the themes built from them. Presets and panels refer to colours by
 * name, so the first test makes sure those names resolve before the others compare finished
 * themes. make_theme turns a preset index and a panel index into colours, and random_theme is held
 * to the same result for indexes drawn from the shared seeded generator.
 */
#include <gtest/gtest.h>

#include <set>

#include "util/random.h"
#include "dialogs/theme.h"
#include "dialogs/theme_tables.h"

using namespace korvelt;
using namespace korvelt::dialogs;

TEST(ThemeTables, EveryNameTheStylesUseIsAPaletteColour) {
    for (const Preset& p : CYBER_PRESETS)
        for (std::string_view name : {p.accent, p.button, p.hover, p.border})
            EXPECT_TRUE(CYBER_COLORS.contains(name)) << name;
    for (std::string_view name : THEME_PANEL_NAMES) EXPECT_TRUE(CYBER_COLORS.contains(name)) << name;

    EXPECT_EQ(CYBER_COLORS.size(), 13u);
    EXPECT_EQ(CYBER_COLORS.entries.front().name, "neon_green");
    EXPECT_EQ(CYBER_COLORS.entries.back().name, "panel");
    EXPECT_EQ(CYBER_PANEL.bg, "#151824");
    EXPECT_EQ(CYBER_PANEL.border, "#00FFCC");
    EXPECT_EQ(CYBER_TITLE.color, "#00FFCC");
    EXPECT_EQ(CYBER_STATUS["error"], "#FF3366");
    // An unknown name throws instead of giving an empty colour, so a typing error in a style
    // cannot pass unnoticed.
    EXPECT_THROW(CYBER_COLORS["pink"], std::out_of_range);
}

TEST(Theme, PresetAndPanelGiveTheirColoursTogether) {
    const Theme t = make_theme(3, 2);  // the fourth preset on "dark"
    EXPECT_EQ(t, (Theme{"#11131C", "#FF9900", "#FF9900", "#FF3355", "#FF9900", "#E8FFF5", "Consolas"}));
    // Same preset, other panel index: only the panel colour is compared, which shows that the
    // second argument selects it.
    EXPECT_EQ(make_theme(0, 0).panel, "#151824");
    EXPECT_EQ(make_theme(0, 1).panel, "#090A10");
    EXPECT_EQ(make_theme(4, 0).accent, "#E8FFF5");
}

TEST(Theme, RandomThemeDrawsThePresetFirstThenThePanel) {
    for (unsigned seed : {1u, 7u, 12345u}) {
        seed_random(seed);
        const std::size_t preset = random_index(CYBER_PRESETS.size());
        const std::size_t panel = random_index(THEME_PANEL_NAMES.size());
        // Going back to the same seed replays the two draws made by hand above. If random_theme
        // drew the panel before the preset, the indexes would be swapped and the themes would
        // differ.
        seed_random(seed);
        EXPECT_EQ(random_theme(), make_theme(preset, panel)) << seed;
    }
}

TEST(Theme, SeededThemesRepeatAndCoverEveryPresetAndPanel) {
    seed_random(42);
    std::vector<Theme> first;
    for (int i = 0; i < 200; ++i) first.push_back(random_theme());
    seed_random(42);
    std::set<std::string> accents, panels;
    for (const Theme& t : first) {
        EXPECT_EQ(random_theme(), t);
        EXPECT_EQ(t.text, "#E8FFF5");
        EXPECT_EQ(t.font, "Consolas");
        // The four colours are joined into one key, because two presets may share an accent and
        // would then count as one.
        accents.insert(t.accent + t.button + t.hover + t.border);
        panels.insert(t.panel);
    }
    // 200 draws have to reach each preset at least once; seed 42 makes this outcome repeatable
    // rather than a matter of luck.
    EXPECT_EQ(accents.size(), CYBER_PRESETS.size());
    EXPECT_EQ(panels, (std::set<std::string>{"#151824", "#090A10", "#11131C"}));
}
