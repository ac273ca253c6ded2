/*
 * Runs restore_registered_slots on a registry in a scratch folder and checks the project it
 * builds, the lines it prints or logs, and the registry file it leaves behind. Apart from the ramp
 * table, which calls resumed_ramp directly, the tests write the files they need through a Fixture,
 * call run() and inspect the outcome. Two kinds of failure are kept apart: an entry without a
 * usable file is dropped and the registry rewritten, while an entry whose document cannot be read
 * is skipped with a warning and stays registered.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "app/slot_restore.h"
#include "support/tk_fixture.h"
#include "util/json_text.h"
#include "util/utf8.h"

using namespace korvelt;
using korvelt::testing::read_file;
using korvelt::testing::ScratchDir;
using korvelt::testing::write_file;

namespace {

// A fixed current time in seconds, so that ramp start times can be compared exactly.
constexpr double NOW = 1.8e9;

struct Fixture {
    ScratchDir dir;
    // Built from dir, so dir must be declared first: members are initialised in order of
    // declaration.
    std::filesystem::path registry = dir / "autoload_slots.json";
    std::vector<std::string> printed;

    std::string doc(const std::string& file, const std::string& text) {
        write_file(dir / file, text);
        return (dir / file).string();
    }
    RestoreResult run() {
        // Lines pile up over repeated runs, so after a second run() a match may come from the
        // first.
        return restore_registered_slots(registry, NOW, [this](const std::string& l) { printed.push_back(l); });
    }
    bool printed_line(const std::string& part) const {
        for (const auto& l : printed)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

// Going through Json escapes the name and path; callers join the results with commas into the
// slots array.
std::string entry(int slot, const std::string& name, const std::string& file) {
    return dump_compact(Json{{"slot", slot}, {"name", name}, {"file", file}});
}

// Steps with deliberate irregularities: 720 stands before 360, the value lists hold two, seven and
// no numbers, the second and third steps lack "fade", and the third has no minute.
const char* DAY = R"({"profile_name": "Day", "timeline": [{"minute": 720, "values": [10, 20], "fade": false},
                      {"minute": 360, "values": [1, 2, 3, 4, 5, 6, 7]}, {"values": []}]})";

}  // namespace

TEST(SlotRestore, MissingRegistryIsCreatedAndGivesTheFallbackProfile) {
    Fixture f;
    RestoreResult r = f.run();
    EXPECT_EQ(read_file(f.registry), "{\n    \"slots\": []\n}");
    ASSERT_TRUE(r.project);
    ASSERT_EQ(r.project->modes.size(), 1u);
    EXPECT_EQ(r.project->modes[0]->name, "Modus 1");
    // The fallback profile is not counted as registered, although modes holds one entry.
    EXPECT_EQ(r.registered, 0u);
    EXPECT_TRUE(f.printed_line("AUTOLOAD FILE CREATED"));
}

TEST(SlotRestore, DocumentsBecomeProfilesWithTheirStepsInFileOrder) {
    Fixture f;
    // The upper-case ending must be accepted as JSON.
    std::string day = f.doc("Day.JSON", DAY);
    write_file(f.registry, "{\"slots\": [" + entry(1, "Day", day) + "]}");
    RestoreResult r = f.run();
    ASSERT_EQ(r.project->modes.size(), 1u);
    const Mode& m = *r.project->modes[0];
    EXPECT_EQ(m.name, "Day");
    EXPECT_EQ(m.document, day);
    EXPECT_EQ(m.description, "Korvelt Timeline Preset");
    ASSERT_EQ(m.steps.size(), 3u);
    // The steps stay in file order and are not sorted by time, so 720 comes first.
    EXPECT_EQ(m.steps[0]->time_min, 720);
    // Brightness has five values: two given ones are filled up with zeros, and the seven of the
    // next step are cut to the first five.
    EXPECT_EQ(m.steps[0]->brightness, (std::vector<int>{10, 20, 0, 0, 0}));
    EXPECT_FALSE(m.steps[0]->fade);
    EXPECT_EQ(m.steps[1]->brightness, (std::vector<int>{1, 2, 3, 4, 5}));
    // A missing minute reads as 0 and a missing fade as true.
    EXPECT_EQ(m.steps[2]->time_min, 0);
    EXPECT_TRUE(m.steps[2]->fade);
}

TEST(SlotRestore, OldFormIsReadWithoutRewritingUnlessAnEntryIsDropped) {
    Fixture f;
    std::string a = f.doc("A.json", DAY), b = f.doc("B.json", DAY);
    const std::string old_form = dump_compact(Json{{"slots", {a, b}}});
    write_file(f.registry, old_form);
    RestoreResult r = f.run();
    EXPECT_EQ(r.project->modes.size(), 2u);
    EXPECT_EQ(read_file(f.registry), old_form);
    EXPECT_TRUE(f.printed_line("ALTES AUTOLOAD FORMAT"));

    // Losing B forces a rewrite, which also converts the registry to the newer form. The remaining
    // entry takes its name "A" from the file name, not from the profile name "Day" inside the
    // document.
    std::filesystem::remove(b);
    f.run();
    Json written = parse_json(read_file(f.registry));
    EXPECT_EQ(written, (Json{{"slots", {{{"slot", 1}, {"name", "A"}, {"file", a}}}}}));
}

TEST(SlotRestore, DroppedEntriesAreReportedAndTheRestRenumbered) {
    Fixture f;
    std::string keep = f.doc("Keep.json", DAY), text = f.doc("day.txt", DAY);
    // Three entries fail for different reasons: the file is gone, the path is empty, or the ending
    // is not JSON even though the content is. Keep alone survives and moves from slot 5 to slot 1.
    write_file(f.registry, "{\"slots\": [" + entry(2, "Gone", (f.dir / "Gone.json").string()) + ", " +
                               entry(3, "NoFile", "") + ", " + entry(4, "Txt", text) + ", " +
                               entry(5, "Keep", keep) + "]}");
    RestoreResult r = f.run();
    EXPECT_TRUE(f.printed_line("AUTOLOAD PROFIL NICHT GEFUNDEN"));
    EXPECT_TRUE(f.printed_line("AUTOLOAD SLOT OHNE DATEI ENTFERNT"));
    EXPECT_TRUE(f.printed_line("AUTOLOAD DATEI KEIN JSON"));
    Json written = parse_json(read_file(f.registry));
    ASSERT_EQ(written["slots"].size(), 1u);
    EXPECT_EQ(written["slots"][0]["slot"], 1);
    EXPECT_EQ(written["slots"][0]["file"], keep);
    EXPECT_EQ(r.project->modes.size(), 1u);
}

TEST(SlotRestore, NothingDroppedLeavesTheNumbersInTheFile) {
    Fixture f;
    std::string a = f.doc("A.json", DAY), b = f.doc("B.json", DAY);
    // The gap in the numbers 2 and 5 must survive, as renumbering comes only with a dropped entry.
    // The file must also keep this exact layout, so even a rewrite with equal content would fail.
    const std::string text = "{\"slots\": [" + entry(2, "A", a) + ", " + entry(5, "B", b) + "]}";
    write_file(f.registry, text);
    f.run();
    EXPECT_EQ(read_file(f.registry), text);
}

TEST(SlotRestore, ABadDocumentIsSkippedWithAWarningAndTheOthersLoad) {
    Fixture f;
    std::string a = f.doc("A.json", DAY);
    std::string bad = f.doc("Bad.json", "{\"timeline\": [");
    // This parses as JSON but has a minute of the wrong type. Its channel names come first, so
    // applying settings before checking the steps would leave "x" behind in the project.
    std::string wrong = f.doc("Wrong.json", R"({"ch_names": ["x","y","z","u","v"], "timeline": [{"minute": "noon"}]})");
    std::string c = f.doc("C.json", R"({"profile_name": "Night", "timeline": []})");
    Json steps = Json::array();
    // Minutes 0 to 48 make 49 steps, one more than a profile holds.
    for (int i = 0; i < 49; ++i) steps.push_back({{"minute", i}});
    std::string longer = f.doc("Long.json", dump_compact(Json{{"timeline", steps}}));
    const std::string text = "{\"slots\": [" + entry(1, "A", a) + ", " + entry(2, "Bad", bad) + ", " +
                             entry(3, "Wrong", wrong) + ", " + entry(4, "C", c) + ", " + entry(5, "Long", longer) + "]}";
    write_file(f.registry, text);
    RestoreResult r = f.run();
    ASSERT_EQ(r.project->modes.size(), 2u);
    EXPECT_EQ(r.project->modes[0]->name, "Day");
    EXPECT_EQ(r.project->modes[1]->name, "Night");
    EXPECT_EQ(r.loaded, 2u);
    // One warning for each skipped document, in registry order.
    ASSERT_EQ(r.log_lines.size(), 3u);
    EXPECT_EQ(r.log_lines[0].second, "warn");
    EXPECT_NE(r.log_lines[0].first.find("Bad.json"), std::string::npos);
    EXPECT_NE(r.log_lines[1].first.find("Wrong.json"), std::string::npos);
    EXPECT_NE(r.log_lines[2].first.find("Long.json': has 49 steps; a profile holds at most 48."), std::string::npos)
        << r.log_lines[2].first;
    EXPECT_NE(r.project->ch_names[0], "x") << "a bad document changes nothing";
    EXPECT_EQ(read_file(f.registry), text) << "its entry stays registered";
}

TEST(SlotRestore, SixDocumentsGiveSixProfilesAndSettingsOfTheLastWin) {
    Fixture f;
    std::string slots;
    for (int i = 0; i < 6; ++i) {
        std::string file = f.doc("P" + std::to_string(i) + ".json",
                                 "{\"profile_name\": \"Grün 🌿 " + std::to_string(i) + "\", \"voltage\": " +
                                     std::to_string(12 + i) + ", \"timeline\": []}");
        slots += (i ? ", " : "") + entry(i + 1, "Grün 🌿", file);
    }
    write_file(f.registry, "{\"slots\": [" + slots + "]}");
    RestoreResult r = f.run();
    ASSERT_EQ(r.project->modes.size(), 6u);
    // The name comes from the document; the registry entry says only "Grün 🌿", without the number.
    EXPECT_EQ(r.project->modes[5]->name, "Grün 🌿 5");
    // The voltages run from 12 to 17, and the last document, with i = 5, gives 12 + 5 = 17.
    EXPECT_EQ(r.project->voltage, 17);
}

TEST(SlotRestore, NonAsciiNamesAreWrittenRawWhenTheRegistryIsRewritten) {
    Fixture f;
    std::string keep = f.doc("Grün 🌿.json", DAY);
    // The second entry has no file, so it is dropped; without that the registry would not be
    // rewritten and the test would check nothing but its own input.
    write_file(f.registry, "{\"slots\": [" + entry(1, "Grün 🌿", keep) + ", " + entry(2, "x", "") + "]}");
    f.run();
    const std::string text = read_file(f.registry);
    EXPECT_NE(text.find("Grün 🌿"), std::string::npos);
    EXPECT_EQ(text.find("\\u"), std::string::npos);
}

TEST(SlotRestore, EffectsReachTheSwitchesAndAcclimatization) {
    Fixture f;
    std::string a = f.doc("A.json", R"({"effects": {"weather": {"cloud_drift": true},
        "acclimation": {"enabled": true, "days": 14}}, "timeline": []})");
    std::string b = f.doc("B.json", R"({"timeline": []})");
    write_file(f.registry, "{\"slots\": [" + entry(1, "A", a) + ", " + entry(2, "B", b) + "]}");
    RestoreResult r = f.run();
    EXPECT_TRUE(*r.project->modes[0]->cloud_drift);
    EXPECT_EQ(r.clouds_active, false) << "the last document with a timeline decides";
    // B has no acclimation block, so the 14 days from A stand, whereas the cloud switch follows B.
    // A stores no start time, so the ramp begins now.
    EXPECT_EQ(r.acclim_total_days, 14.0);
    EXPECT_EQ(r.acclim_start_time, NOW);
}

TEST(SlotRestore, ARampUnderWayGoesOnWithItsStoredValues) {
    // The stored values are Json so that their number type can be checked too; nullopt stands for
    // a value that is absent. Days and start are judged separately: a start 60 seconds ahead is
    // replaced by NOW while its 7.5 days are kept.
    struct Case {
        const char* what;
        std::optional<Json> days, start;
        std::optional<Json> resumed_days;
        Json resumed_start;
    };
    const double three_days_ago = NOW - 3 * 86400;
    const Case cases[] = {
        {"3 days into 14", Json(14), Json(three_days_ago), Json(14), Json(three_days_ago)},
        {"whole numbers stay whole", Json(14), Json(1700000000), Json(14), Json(1700000000)},
        {"no values", std::nullopt, std::nullopt, std::nullopt, Json(NOW)},
        {"a start in the future", Json(7.5), Json(NOW + 60), Json(7.5), Json(NOW)},
        {"no numbers", Json("14"), Json(nullptr), std::nullopt, Json(NOW)},
        {"not finite", Json(std::numeric_limits<double>::infinity()), Json(std::nan("")), std::nullopt, Json(NOW)},
    };
    for (const Case& c : cases) {
        Mode first("Reef");
        first.acclimation = true;
        first.acclim_days = c.days;
        first.acclim_start_time = c.start;
        const ResumedRamp ramp = resumed_ramp(first, NOW);
        EXPECT_EQ(ramp.days, c.resumed_days) << c.what;
        // Compared as text, because 1700000000 and 1700000000.0 are written differently even where
        // their values count as equal.
        EXPECT_EQ(dump_compact(ramp.start_time), dump_compact(c.resumed_start)) << c.what;
    }
}

TEST(SlotRestore, ARegistryOfTheWrongShapeInstallsNothing) {
    Fixture f;
    write_file(f.registry, "[1, 2]");
    RestoreResult r = f.run();
    // Valid JSON of the wrong shape gives no project at all, while a missing or unparsable
    // registry gives the fallback profile. A caller must therefore test project before using it.
    EXPECT_FALSE(r.project);
    EXPECT_TRUE(f.printed_line("Autoload Error: "));
    EXPECT_EQ(read_file(f.registry), "[1, 2]");
}

TEST(SlotRestore, ARegistryThatIsNoJsonIsKeptAsideAndANewOneBegins) {
    Fixture f;
    write_file(f.registry, "{not json");
    RestoreResult r = f.run();
    ASSERT_TRUE(r.project);
    ASSERT_EQ(r.project->modes.size(), 1u);
    EXPECT_EQ(read_file(f.registry), "{\n    \"slots\": []\n}");
    std::vector<std::filesystem::path> aside;
    // rfind with position 0 matches only at the start of the name, so this picks the files with
    // that prefix.
    for (const auto& e : std::filesystem::directory_iterator(f.dir.path()))
        if (e.path().filename().string().rfind("autoload_slots.json.broken-", 0) == 0) aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    // Only the length of the time stamp is checked, not its digits.
    EXPECT_EQ(aside[0].filename().string().size(), std::string("autoload_slots.json.broken-20270101-000000").size());
    EXPECT_EQ(read_file(aside[0]), "{not json");
    ASSERT_EQ(r.log_lines.size(), 1u);
    EXPECT_EQ(r.log_lines[0].second, "warn");
    EXPECT_NE(r.log_lines[0].first.find("'" + aside[0].string() + "'"), std::string::npos) << r.log_lines[0].first;
}

TEST(SlotRestore, ASkippedDocumentIsNamedWithItsStrayFileNameBytesShownAsReplacementCharacters) {
    Fixture f;
    // A file name in Latin-1: "Kr\xe9ta.json", held in the registry with its byte kept.
    f.doc("Kr\xe9ta.json", "{not json");
    // The byte 0xE9 is not valid UTF-8 by itself, so the JSON carries it as the lone surrogate
    // U+DCE9, that is 0xDC00 plus the byte.
    write_file(f.registry, R"({"slots": [{"slot": 1, "name": "Kreta", "file": ")" + (f.dir / "Kr").string() +
                               R"(\udce9ta.json"}]})");
    const RestoreResult r = f.run();
    ASSERT_EQ(r.log_lines.size(), 1u);
    // The bytes EF BF BD are U+FFFD in UTF-8. The text after the colon is left open, as it gives
    // the reason for the skip.
    EXPECT_EQ(r.log_lines[0].first.rfind("⚠ Autoload: skipped '" + (f.dir / "Kr\xEF\xBF\xBDta.json").string() + "': ", 0), 0u)
        << r.log_lines[0].first;
    EXPECT_EQ(utf8_first_invalid(r.log_lines[0].first), std::string::npos);
}
