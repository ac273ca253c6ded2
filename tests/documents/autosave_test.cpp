/*
 * Covers the two halves of the backup cycle: write_autosave puts the steps of a mode into a file
 * named after it, and quick_load reads such a file back into an existing mode. Both report through
 * an outcome value, so the tests compare status, log lines and files on disk. The common rule is
 * that a failure leaves the earlier data alone: the old backup when writing, the old steps when
 * loading. Quick-load also records the path it was given, but only after the steps are in place.
 */
#include <gtest/gtest.h>

#include "documents/autosave.h"
#include "documents/quick_load.h"
#include "documents_fixture.h"
#include "support/no_file_growth.h"

using namespace korvelt;
using namespace korvelt::testing;
namespace fs = std::filesystem;

TEST(Autosave, FileNameKeepsTheNameButNeverLeavesTheFolder) {
    // Blanks are cut at both ends and kept inside. Slashes and the NUL byte become underscores, so
    // "../../etc/x" ends up as the single name ".._.._etc_x" and cannot climb out of the folder.
    // Brackets, dollar signs and non-ASCII text stay as they are.
    const std::pair<std::string, std::string> cases[] = {
        {" Reef Day \t\n", "autosave_slot_Reef Day.json"},
        {"   ", "autosave_slot_.json"},
        {"../../etc/x", "autosave_slot_.._.._etc_x.json"},
        {std::string("a\0b", 3), "autosave_slot_a_b.json"},
        {"[exec touch x] $x { %", "autosave_slot_[exec touch x] $x { %.json"},
        {"Süß 🐠", "autosave_slot_Süß 🐠.json"},
    };
    for (const auto& [name, file] : cases) EXPECT_EQ(autosave_file_name(name), file);
}

TEST(Autosave, WritesTheStepsInListOrderAsTheyAre) {
    ScratchDir dir;
    Mode mode(" Reef ");
    // 720 stands before 480 and the second step has four levels, so sorting or padding on the way
    // out would change the expected text.
    mode.steps = {make_step(720, {1, 2, 3, 4, 5}), make_step(480, {9, 8, 7, 6}, false)};
    const AutosaveOutcome out = write_autosave(&mode, dir.path());
    ASSERT_TRUE(out.written);
    EXPECT_EQ(read_file(dir / "autosave_slot_Reef.json"),
              "[\n    {\n        \"minute\": 720,\n        \"fade\": true,\n        \"values\": [\n            1,\n"
              "            2,\n            3,\n            4,\n            5\n        ]\n    },\n    {\n"
              "        \"minute\": 480,\n        \"fade\": false,\n        \"values\": [\n            9,\n"
              "            8,\n            7,\n            6\n        ]\n    }\n]");
    // A mode without steps still writes a file, which replaces the earlier backup with an empty
    // array; only a null mode writes nothing.
    mode.steps.clear();
    ASSERT_TRUE(write_autosave(&mode, dir.path()).written);
    EXPECT_EQ(read_file(dir / "autosave_slot_Reef.json"), "[]");
    EXPECT_FALSE(write_autosave(nullptr, dir.path()).written);
}

TEST(Autosave, FailuresAreOneLineAndKeepTheOldFile) {
    ScratchDir dir;
    Mode mode("Reef");
    write_file(dir / "autosave_slot_Reef.json", "old");
    AutosaveOutcome out;
    {
        // The guard lives in its own block so that it ends before the write_file call further
        // down, which has to succeed.
        NoFileGrowth full;
        out = write_autosave(&mode, dir.path());
    }
    EXPECT_FALSE(out.written);
    ASSERT_EQ(out.console.size(), 1u);
    EXPECT_EQ(out.console[0].rfind("[⚠️ Central Autosave Failed] cannot write '", 0), 0u) << out.console[0];
    // The old text survives a failed write, so the target must not be truncated before the new
    // content is complete.
    EXPECT_EQ(read_file(dir / "autosave_slot_Reef.json"), "old");

    write_file(dir / "plain", "x");
    EXPECT_FALSE(write_autosave(&mode, dir / "plain").written);        // a file used as a folder
    EXPECT_FALSE(write_autosave(&mode, dir / "missing" / "x").written);  // a missing parent
}

namespace {

// Each test starts with a mode of one step at minute 100, which is what a failed load has to leave
// behind. The last-path file does not exist yet, so its presence shows that a load got as far as
// writing it.
struct QuickLoadFixture : ::testing::Test {
    ScratchDir dir;
    fs::path last_path = dir / "last_path.txt";
    Mode mode{"Reef"};
    int busy_calls = 0;

    QuickLoadFixture() { mode.steps = {make_step(100, {1, 1, 1, 1, 1})}; }
    QuickLoadOutcome load(const std::string& path) {
        // The callback only counts, which lets a test tell whether a load reached the busy stage.
        return quick_load(path, mode, last_path, [this] { ++busy_calls; });
    }
    // The name is fixed, so a second call replaces the first text and paths returned earlier point
    // to the new content.
    std::string file(const std::string& text) {
        write_file(dir / "autosave_slot_x.json", text);
        return (dir / "autosave_slot_x.json").string();
    }
};

}  // namespace

TEST_F(QuickLoadFixture, ReplacesTheStepsSortedAndKeepsValuesAsRead) {
    // 480.7 is cut to 480 and "480" is read as 480, so these two tie and move ahead of 720. Fade
    // follows truthiness: "x" counts as true and 0 as false. Levels are neither clamped nor
    // padded, so 150, -3 and lists of three, seven or no values come through.
    const std::string path = file(R"([
        {"minute": 720, "fade": "x", "values": [1, 2, 3]},
        {"minute": 480.7, "fade": 0, "values": [150, -3, 5, 6, 7, 8, 9]},
        {"minute": "480", "fade": true, "values": []}
    ])");
    const QuickLoadOutcome out = load(path);
    ASSERT_EQ(out.status, QuickLoadOutcome::Status::Loaded);
    EXPECT_EQ(busy_calls, 1);
    ASSERT_EQ(mode.steps.size(), 3u);
    EXPECT_EQ(mode.steps[0]->time_min, 480);
    EXPECT_FALSE(mode.steps[0]->fade);
    EXPECT_EQ(mode.steps[0]->brightness, (std::vector<int>{150, -3, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(mode.steps[1]->brightness.empty());  // same minute: file order kept
    EXPECT_EQ(mode.steps[2]->time_min, 720);
    EXPECT_TRUE(mode.steps[2]->fade);
    EXPECT_EQ(mode.steps[2]->time_str(), "12:00");
    ASSERT_EQ(out.log.size(), 1u);
    EXPECT_EQ(out.log[0].text, "[SUCCESS] 📂 Loaded Backup: 'autosave_slot_x.json'");
    EXPECT_TRUE(out.redraw_editor);
    EXPECT_EQ(read_file(last_path), path);

    // A relative path is written exactly as passed; an empty array empties the profile.
    const fs::path cwd = fs::current_path();
    fs::current_path(dir.path());
    file("[]");
    const QuickLoadOutcome relative = load("./autosave_slot_x.json");
    // The working directory is put back before the checks, so a failing one cannot leave later
    // tests in the scratch folder.
    fs::current_path(cwd);
    EXPECT_EQ(relative.status, QuickLoadOutcome::Status::Loaded);
    EXPECT_TRUE(mode.steps.empty());
    EXPECT_EQ(read_file(last_path), "./autosave_slot_x.json");
}

TEST_F(QuickLoadFixture, BadFilesLeaveTheProfileAsItWas) {
    // Holding the pointer lets the loop check that the very same step object is still there, not
    // merely an equal one.
    const StepPtr kept = mode.steps[0];
    const char* bad[] = {
        "{\"timeline\": []}",                                          // a profile document
        "[{\"minute\": 1, \"fade\": true, \"values\": [1]}, 5]",        // a later bad entry
        "[{\"minute\": 1, \"values\": [1]}]",                          // no fade
        "[{\"minute\": \"7.5\", \"fade\": true, \"values\": [1]}]",     // no whole minute
        "[{\"minute\": 1, \"fade\": true, \"values\": [\"a\"]}]",       // a level that is no number
        "not json",
    };
    // The second text has a valid first entry, so the whole list has to be parsed before the mode
    // is touched; replacing steps one by one would fail here.
    for (const char* text : bad) {
        const QuickLoadOutcome out = load(file(text));
        EXPECT_EQ(out.status, QuickLoadOutcome::Status::Failed) << text;
        ASSERT_EQ(out.log.size(), 1u);
        EXPECT_EQ(out.log[0].text.rfind("[ERROR] Quick-Load error: ", 0), 0u) << out.log[0].text;
        ASSERT_EQ(mode.steps.size(), 1u) << text;
        EXPECT_EQ(mode.steps[0], kept);
    }
    EXPECT_FALSE(fs::exists(last_path));
    // A folder exists, so it is a read failure and not the NotFound case below.
    EXPECT_EQ(load(dir.path().string()).status, QuickLoadOutcome::Status::Failed);  // a folder

    // The loads above may have raised the counter. From here it has to stay at 0, because a
    // missing file is reported before the busy callback runs.
    busy_calls = 0;
    for (const std::string& missing : {std::string(""), (dir / "none.json").string()}) {
        const QuickLoadOutcome out = load(missing);
        EXPECT_EQ(out.status, QuickLoadOutcome::Status::NotFound);
        ASSERT_EQ(out.log.size(), 1u);
        EXPECT_EQ(out.log[0].text, "[WARN] ❌ File not found: " + missing);
    }
    EXPECT_EQ(busy_calls, 0);
}

TEST_F(QuickLoadFixture, AFailedLastPathWriteComesAfterTheSuccessLine) {
    // A folder with something in it takes the place of the text file, so the write fails whatever
    // rights the user running the tests has.
    fs::create_directories(last_path / "sub");
    const QuickLoadOutcome out = load(file(R"([{"minute": 5, "fade": false, "values": [1, 2, 3, 4, 5]}])"));
    EXPECT_EQ(out.status, QuickLoadOutcome::Status::Loaded);
    EXPECT_EQ(mode.steps.size(), 1u);
    EXPECT_EQ(mode.steps[0]->time_min, 5);
    ASSERT_EQ(out.log.size(), 2u);
    EXPECT_EQ(out.log[0].text.rfind("[SUCCESS]", 0), 0u);
    EXPECT_EQ(out.log[1].text.rfind("[ERROR] Quick-Load error: cannot write '", 0), 0u);
    // The status stays Loaded and the new step is in the mode, yet no redraw is asked for once the
    // path write has failed.
    EXPECT_FALSE(out.redraw_editor);
}
