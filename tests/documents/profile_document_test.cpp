/*
 * Checks the conversion between a Mode and its JSON profile document in both directions. Going
 * out, a mode, its effect switches and acclimatization values pass through build_export_document
 * and profile_document_text and are compared with golden files. Coming in, parsed JSON goes to
 * read_timeline, mode_from_profile_document or read_project_settings, and the tests pin which
 * loose values are converted, defaulted or refused.
 */
#include <gtest/gtest.h>

#include "documents/profile_document.h"
#include "support/tk_fixture.h"
#include "util/convert.h"
#include "util/json_text.h"

using namespace korvelt;
using korvelt::testing::read_file;

namespace {

std::string golden(const std::string& name) {
    return read_file(std::string(KORVELT_SOURCE_DIR) + "/tests/documents/golden/" + name);
}

// The level list is passed on as given, neither padded nor cut, which lets a test build a step of
// three levels.
StepPtr step(long long minute, std::vector<int> levels, bool fade = true) {
    return std::make_shared<Step>(minute, std::move(levels), fade);
}

}  // namespace

// Comparing whole texts also fixes key order, spacing, number format and escaping, so a change to
// any of these needs new golden files.
TEST(ProfileDocument, MatchesGoldenFilesByteForByte) {
    Mode umlaut("Großes Becken – Süßwasser");
    umlaut.steps = {step(360, {0, 0, 0, 0, 0}), step(480, {80, 60, 30, 20, 40}), step(1200, {0, 0, 0, 0, 5}, false)};
    EXPECT_EQ(profile_document_text(build_export_document(&umlaut, {}, {7.0, 0.0})), golden("umlaut.json"));

    Mode emoji("Riff 🐠💡");
    emoji.template_id = "reef";
    emoji.source_template = "reef";
    emoji.smooth_fading = true;
    emoji.weather_sync = true;
    emoji.steps = {step(600, {100, 90, 10, 20, 100})};
    EffectSwitches switches;
    switches.cloud_drift = true;
    switches.moon = true;
    switches.acclimation = true;
    switches.algae_guard = true;
    EXPECT_EQ(profile_document_text(build_export_document(&emoji, switches, {14.0, 1721700000.5})),
              golden("emoji.json"));

    // Integer acclimatization values (as the start-up restore can bring in) stay integers.
    Mode empty("Leer");
    EXPECT_EQ(profile_document_text(build_export_document(&empty, {}, {})), golden("empty_timeline.json"));

    // Stored order, not time order; two steps on one minute; a step of three levels.
    Mode tank("Tank");
    tank.steps = {step(720, {50, 50, 50, 50, 50}), step(480, {10, 20, 30}, false), step(480, {1, 2, 3, 4, 5})};
    EXPECT_EQ(profile_document_text(build_export_document(&tank, {}, {7.0, 0.0})), golden("out_of_order.json"));
}

TEST(ProfileDocument, BuilderFailsWithoutModeAndChangesNothing) {
    // The catch is written out because the message itself is compared; FAIL is reached only if the
    // call returns.
    try {
        build_export_document(nullptr, {}, {});
        FAIL() << "no failure";
    } catch (const DocumentError& e) {
        EXPECT_STREQ(e.what(), "Kein aktives Profil vorhanden!");
    }
    Mode mode("A");
    mode.steps = {step(720, {1, 2, 3, 4, 5})};
    // The name handed in goes into the document in place of the mode's own, and the mode stays as
    // it was.
    const Json doc = build_profile_document(mode, "Typed", {}, {});
    EXPECT_EQ(doc["profile_name"], "Typed");
    EXPECT_EQ(mode.name, "A");
    EXPECT_EQ(mode.steps.size(), 1u);
}

TEST(ProfileDocument, TimelineReaderPadsCutsAndDefaults) {
    // Entry 2 has its minute cut from 10.9 to 10 and its two levels padded with zeros to five;
    // entry 3 has the text "30" read as 30 and seven levels cut to five. In entry 4 the levels
    // 120, -5 and 33.7 become 100, 0 and 33, held to 0 to 100 without their fraction, and the
    // missing minute becomes 0.
    const Json timeline = parse_json(R"([
        {"minute": 600},
        {"minute": 10.9, "fade": 0, "values": [10, 20]},
        {"minute": "30", "fade": "false", "values": [1, 2, 3, 4, 5, 6, 7]},
        {"values": [120, -5, 33.7, 0, 100]}
    ])");
    const std::vector<StepPtr> steps = read_timeline(timeline);
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0]->time_min, 600);
    EXPECT_EQ(steps[0]->brightness, (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_TRUE(steps[0]->fade);
    EXPECT_EQ(steps[1]->time_min, 10);
    EXPECT_EQ(steps[1]->brightness, (std::vector<int>{10, 20, 0, 0, 0}));
    EXPECT_FALSE(steps[1]->fade);
    EXPECT_EQ(steps[2]->time_min, 30);
    EXPECT_EQ(steps[2]->brightness, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(steps[2]->fade);  // the text "false" is true
    EXPECT_EQ(steps[3]->time_min, 0);
    EXPECT_EQ(steps[3]->brightness, (std::vector<int>{100, 0, 33, 0, 100}));
}

TEST(ProfileDocument, TimelineReaderRefusesBadEntriesWithTheirPosition) {
    struct Case {
        const char* timeline;
        const char* message_part;
    };
    // Positions in the messages count from 1, so the 5 at index 1 is entry 2. A minute given as
    // text must be a whole number: "30" is read above, "7.5" is refused here.
    const Case cases[] = {
        {R"({"minute": 1})", "not a list"},
        {R"([{"minute": 1}, 5])", "entry 2 is not an object"},
        {R"([{"values": 7}])", "\"values\" is not a list"},
        {R"([{"minute": "7.5"}])", "entry 1"},
        {R"([{"minute": 1, "values": [1, "x"]}])", "entry 1"},
    };
    for (const Case& c : cases) {
        try {
            read_timeline(parse_json(c.timeline));
            ADD_FAILURE() << "accepted " << c.timeline;
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << e.what();
        }
    }
}

TEST(ProfileDocument, RestoreMappingTakesEffectsOntoTheMode) {
    // The number 1 counts as enabled for fading. Weather has only cloud_drift, so its other
    // switches must come out false, and the missing moon section must read as off.
    const Json doc = parse_json(R"({
        "profile_name": "Malawi",
        "effects": {"fading": {"enabled": 1}, "weather": {"cloud_drift": true},
                    "acclimation": {"enabled": true, "days": 14}},
        "timeline": [{"minute": 720, "values": [1, 2, 3, 4, 5]}, {"minute": 360}]
    })");
    ModePtr mode = mode_from_profile_document(doc);
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->name, "Malawi");
    EXPECT_EQ(mode->description, "Korvelt Timeline Preset");
    EXPECT_EQ(mode->smooth_fading, true);
    EXPECT_EQ(mode->weather_sync, false);
    EXPECT_EQ(mode->cloud_drift, true);
    EXPECT_EQ(mode->thunderstorm, false);
    EXPECT_EQ(mode->moon, false);
    EXPECT_EQ(mode->acclimation, true);
    // The days keep the integer form of the file: 14 is written back as 14, not 14.0.
    EXPECT_EQ(number_text(*mode->acclim_days), "14");
    EXPECT_FALSE(mode->acclim_start_time.has_value());
    ASSERT_EQ(mode->steps.size(), 2u);
    EXPECT_EQ(mode->steps[0]->time_min, 720);  // file order kept

    // An object without a timeline and a document that is no object give a null mode, not an
    // exception. An empty timeline is enough for a mode, which then gets a default name. An effect
    // that is not an object, such as "moon": 1, does throw.
    EXPECT_EQ(mode_from_profile_document(parse_json(R"({"profile_name": "x"})")), nullptr);
    EXPECT_EQ(mode_from_profile_document(parse_json("[1]")), nullptr);
    EXPECT_EQ(mode_from_profile_document(parse_json(R"({"timeline": []})"))->name, "JSON Timeline");
    EXPECT_THROW(mode_from_profile_document(parse_json(R"({"effects": {"moon": 1}, "timeline": []})")),
                 DocumentError);
}

TEST(ProfileDocument, ProjectSettingsAreCheckedThenApplied) {
    Project project;
    const std::vector<std::string> before = project.ch_names;
    // Reading checks the types and returns the settings; the project changes only in apply_to, so
    // a document that throws while being read has not touched it.
    read_project_settings(parse_json(R"({"ch_names": ["A", "B"], "ch_colors": [], "voltage": null})"))
        .apply_to(project);
    ASSERT_EQ(project.ch_names.size(), 5u);
    EXPECT_EQ(project.ch_names[0], "A");
    EXPECT_EQ(project.ch_names[1], "B");
    EXPECT_EQ(project.ch_names[2], before[2]);  // filled from the project's own names
    EXPECT_EQ(project.ch_colors[0], "#E8F4FF");  // an empty list is not taken
    EXPECT_TRUE(project.voltage.is_null());      // voltage is taken whenever present

    EXPECT_THROW(read_project_settings(parse_json(R"({"ch_names": "abc"})")), DocumentError);
    EXPECT_THROW(read_project_settings(parse_json(R"({"ch_colors": [1, 2]})")), DocumentError);
}
