// The panels' logic without a display: what the slot list shows, the care switches on plain
// flags and the panel upload's array.

#include <gtest/gtest.h>

#include "sidebars/care_switches.h"
#include "sidebars/panel_upload.h"
#include "sidebars/slot_texts.h"
#include "support/tk_fixture.h"
#include "util/json_text.h"

using namespace korvelt;

// An active slot looks the same with or without steps; only an inactive one has two looks. The
// button text counts from 1, so index 5 reads "Slot 6". The template key is lower case beyond
// ASCII too ("Ü" becomes "ü"), keeps hyphens, and turns each space into its own underscore, so two
// spaces give two.
TEST(SlotTexts, ColoursCaptionsAndConfiguratorKeys) {
    struct Case {
        bool active, has_steps;
        std::string fill, text;
    } cases[] = {{true, true, "#3A3A60", "#00CC66"},
                 {true, false, "#3A3A60", "#00CC66"},
                 {false, true, "#2E2E50", "#E8E8F0"},
                 {false, false, "#19192E", "#555577"}};
    for (const Case& c : cases) {
        const SlotColours colours = slot_colours(c.active, c.has_steps);
        EXPECT_EQ(colours.fill, c.fill) << c.active << c.has_steps;
        EXPECT_EQ(colours.text, c.text) << c.active << c.has_steps;
    }
    EXPECT_EQ(slot_button_text(0, "Modus 1"), "Slot 1: Modus 1");
    EXPECT_EQ(slot_button_text(5, "[exec touch x]"), "Slot 6: [exec touch x]");
    EXPECT_EQ(slot_template_key("Marine Coral"), "marine_coral");
    EXPECT_EQ(slot_template_key("Amazonas-Wildnis-PRO"), "amazonas-wildnis-pro");
    EXPECT_EQ(slot_template_key("Über  Riff"), "über__riff");
}

// Only an explicit false counts as not synced: an unset flag reads as synced, just like true. "fr"
// stands for a language without texts of its own and must fall back to English.
TEST(SlotTexts, SyncTooltipFollowsTheFlagAndTheLanguage) {
    const std::string synced = "✓ SYNCED: This profile is already stored on your Vantor controller.";
    const std::string synced_de = "✓ SYNCHRONISIERT: Dieses Profil ist bereits auf dem Vantor-Controller gespeichert.";
    const std::string not_synced =
        "⚠️ NOT SYNCED: This profile exists only in RAM.\nPress ⚡ UPLOAD to save it permanently to the Vantor controller!";
    struct Case {
        std::optional<bool> uploaded;
        const char* language;
        std::string text;
    } cases[] = {{std::nullopt, "en", synced}, {true, "fr", synced},     {std::nullopt, "de", synced_de},
                 {false, "en", not_synced},    {false, "fr", not_synced}};
    for (const Case& c : cases) EXPECT_EQ(slot_sync_tooltip(c.uploaded, c.language), c.text) << c.language;
    const std::string german = slot_sync_tooltip(false, "de");
    // The German warning is checked in parts: rfind with position 0 is a starts-with test, then
    // come the line break and the word for the upload button.
    EXPECT_EQ(german.rfind("⚠️ NICHT SYNCHRONISIERT", 0), 0u);
    EXPECT_NE(german.find('\n'), std::string::npos);
    EXPECT_NE(german.find("⚡ HOCHLADEN"), std::string::npos);
}

// The rule for the engine flag: switching a module on sets it, and switching moon or season off
// clears it only when no other module, algae guard and acclimation included, is still on. Flipping
// the algae guard itself leaves the flag alone, which is why flip_algae_guard takes no flag. With
// ALGAE, MOON, MOON the flag goes false, true, true, because the guard still holds it at the last
// click.
TEST(CareSwitches, TheEngineRunsWhileAModuleIsOn) {
    enum Click { MOON, SEASON, ALGAE };
    struct Case {
        const char* name;
        CareModules start;
        bool enabled;
        std::vector<Click> clicks;
        bool enabled_after;
    } cases[] = {
        {"moon on", {}, false, {MOON}, true},
        {"seasonal on, moon off", {}, false, {MOON, SEASON, MOON}, true},
        {"then seasonal off", {}, false, {MOON, SEASON, MOON, SEASON}, false},
        {"moon on and off under the algae guard", {}, false, {ALGAE, MOON, MOON}, true},
        {"algae guard alone keeps the flag", {}, false, {ALGAE}, false},
        {"algae guard alone keeps it on", {}, true, {ALGAE, ALGAE}, true},
        {"acclimating keeps it", {false, false, std::nullopt, true}, false, {SEASON, SEASON}, true},
        {"a restored module switched off", {true, false, std::nullopt, std::nullopt}, true, {MOON}, false},
    };
    for (const Case& c : cases) {
        CareModules m = c.start;
        bool enabled = c.enabled;
        for (Click click : c.clicks) {
            if (click == MOON) flip_moon_cycle(m, enabled);
            if (click == SEASON) flip_seasonal_light(m, enabled);
            if (click == ALGAE) flip_algae_guard(m);
        }
        EXPECT_EQ(enabled, c.enabled_after) << c.name;
    }
    // The guard has three states. Unset counts as off, so the first flip gives true; the second
    // stores false and does not return to unset. The return value is the new state.
    CareModules m;
    EXPECT_FALSE(m.algae_guard.has_value());
    EXPECT_TRUE(flip_algae_guard(m));
    EXPECT_EQ(m.algae_guard, true);
    EXPECT_FALSE(flip_algae_guard(m));
    EXPECT_EQ(m.algae_guard, false);
}

TEST(CareSwitches, StatusLinesAndTheAlgaeGuardLog) {
    EXPECT_EQ(care_status_line(CareLine::MOON, false), "🌙 Moon Cycle ........ OFF");
    // The bytes are U+2600 in UTF-8. A variation selector after them could go unnoticed in an
    // editor, yet it would fail this byte-for-byte comparison.
    EXPECT_EQ(care_status_line(CareLine::SEASON, true), "\xE2\x98\x80 Seasonal Light ... ON");  // no VS16
    EXPECT_EQ(care_status_line(CareLine::ALGAE, true), "🌿 Algae Guard ...... ON");
    EXPECT_EQ(care_status_line(CareLine::ACCLIMATION, false), "🐟 Fish Acclimation . OFF");
    // The log line takes no language and is German, while the status lines above are English.
    EXPECT_EQ(algae_guard_log_line(true), "🌿 Algae Guard aktiviert");
    EXPECT_EQ(algae_guard_log_line(false), "🌿 Algae Guard deaktiviert");
}

// Steps go in as 720, 480, 720 and come out by minute. The two at 720 must keep their insertion
// order, so the sort has to be stable; the differing fade flags and values would show a swap.
TEST(PanelUpload, ABareArrayInTimeOrderWithFiveValues) {
    Mode mode("Reef");
    // Seven values go in and the first five come out. The three values of the last step stay
    // three: long lists are cut, short ones are not padded.
    mode.steps.push_back(std::make_shared<Step>(720, std::vector<int>{1, 2, 3, 4, 5, 6, 7}, false));
    mode.steps.push_back(std::make_shared<Step>(480, std::vector<int>{0, 10, 20, 30, 40}));
    mode.steps.push_back(std::make_shared<Step>(720, std::vector<int>{9, 9, 9}));
    EXPECT_EQ(dump_compact(panel_upload_array(mode)),
              R"([{"minute": 480, "fade": true, "values": [0, 10, 20, 30, 40]}, )"
              R"({"minute": 720, "fade": false, "values": [1, 2, 3, 4, 5]}, )"
              R"({"minute": 720, "fade": true, "values": [9, 9, 9]}])");
    // A mode without steps gives an empty array, not an object around one.
    EXPECT_TRUE(panel_upload_array(Mode("Empty")).empty());
}
