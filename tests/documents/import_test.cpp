/*
 * Follows a profile document from disk into a project and checks the traces it leaves.
 * import_profile parses the file, adds a mode to the project, enters the file in the slot registry
 * and writes its path to the last-path file; save_as, reload and perform_save close the circle
 * from the other side. The tests share a fixture with one data folder and one project, which
 * import changes in place, so a test that needs a fresh start assigns a new project. Failures
 * differ in weight: a bad document or last-path write fails the import, while a broken registry
 * only adds a warning.
 */
#include <gtest/gtest.h>

#include "documents/profile_document.h"
#include "documents/profile_import.h"
#include "documents/profile_reload.h"
#include "documents/profile_save.h"
#include "documents/profile_save_as.h"
#include "documents/slot_registry.h"
#include "documents_fixture.h"

using namespace korvelt;
using namespace korvelt::testing;
namespace fs = std::filesystem;

namespace {

struct ImportFixture : ::testing::Test {
    DataFolder data;
    // A new project already holds one empty mode, "Modus 1", which is why the first import below
    // still leaves a count of one.
    ProjectPtr project = std::make_shared<Project>();

    std::string document(const std::string& name, const std::string& text) {
        const std::string path = data.preset(name);
        write_file(path, text);
        return path;
    }
    // project is passed as the fixture's own pointer, and the import may replace what it points
    // to; read results through it afterwards.
    ImportOutcome import(const std::string& path) { return import_profile(path, project, data.paths); }

    // The project, registry and last-path file are exactly as before.
    void expect_untouched(const ProjectPtr& before_project, const Project& before) {
        EXPECT_EQ(project, before_project);
        ASSERT_EQ(project->modes.size(), before.modes.size());
        for (std::size_t i = 0; i < before.modes.size(); ++i) {
            // Compares pointers: the copy in before shares its modes with the project, so a mode
            // that was rebuilt with equal content would still be noticed.
            EXPECT_EQ(project->modes[i], before.modes[i]);
            EXPECT_EQ(project->modes[i]->steps.size(), before.modes[i]->steps.size());
        }
        EXPECT_EQ(project->ch_names, before.ch_names);
        EXPECT_EQ(project->voltage, before.voltage);
        // Holds only in tests that have not imported successfully yet, since a success creates
        // both files.
        EXPECT_FALSE(fs::exists(data.paths.autoload_slots));
        EXPECT_FALSE(fs::exists(data.paths.last_path_file));
    }
};

// A document whose timeline has `steps` entries.
std::string long_timeline(int steps) {
    Json timeline = Json::array();
    // The minute wraps after a day, so entry 1440 is back at 0 and a list of 2000 is refused for
    // its length, not for a minute out of range.
    for (int i = 0; i < steps; ++i) timeline.push_back({{"minute", i % 1440}, {"values", {1, 2, 3, 4, 5}}});
    return dump_document(Json{{"timeline", timeline}});
}

}  // namespace

TEST_F(ImportFixture, RoundTripGivesBackTheSameProfile) {
    // The steps are out of time order, two share minute 480 and one has only three levels, so
    // sorting, merging and padding would each show in the comparison.
    Mode saved("Süß 🐠");
    saved.steps = {make_step(720, {50, 60, 70, 80, 90}), make_step(480, {10, 20, 30}, false),
                   make_step(480, {1, 2, 3, 4, 5})};
    ASSERT_TRUE(save_as("Süß 🐠", &saved, {}, {}, data.paths).saved);
    // Removing the registry after saving means that the slot found at the end can only come from
    // the import.
    fs::remove(data.paths.autoload_slots);

    const ImportOutcome out = import(data.preset("Süß 🐠.json"));
    ASSERT_EQ(out.status, ImportOutcome::Status::Imported);
    ASSERT_EQ(project->modes.size(), 1u);  // the lone "Modus 1" went
    const Mode& loaded = *project->modes[0];
    EXPECT_EQ(loaded.name, "Süß 🐠");
    EXPECT_EQ(loaded.description, "Korvelt Profile");
    EXPECT_EQ(loaded.document, data.preset("Süß 🐠.json"));
    ASSERT_EQ(loaded.steps.size(), 3u);
    // The order 720, 480, 480 is kept, and the short list {10, 20, 30} comes back filled with
    // zeros to five channels.
    const std::vector<std::vector<int>> levels = {{50, 60, 70, 80, 90}, {10, 20, 30, 0, 0}, {1, 2, 3, 4, 5}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(loaded.steps[i]->time_min, saved.steps[i]->time_min);
        EXPECT_EQ(loaded.steps[i]->fade, saved.steps[i]->fade);
        EXPECT_EQ(loaded.steps[i]->brightness, levels[i]);
    }
    EXPECT_EQ(project->active_mode, 0u);
    ASSERT_EQ(out.log.size(), 1u);
    EXPECT_EQ(out.log[0].level, "ok");
    EXPECT_EQ(out.log[0].text, "✓ Profile 'Süß 🐠' loaded successfully via JSON UI.");
    EXPECT_EQ(data.last_path(), data.preset("Süß 🐠.json"));
    // The import writes the whole registry with non-ASCII escaped.
    EXPECT_NE(read_file(data.paths.autoload_slots).find("\"name\": \"S\\u00fc\\u00df \\ud83d\\udc20\""),
              std::string::npos);
    EXPECT_EQ(data.registry()["slots"][0]["name"], "Süß 🐠");
}

TEST_F(ImportFixture, BadInputIsReportedAndChangesNothing) {
    struct Case {
        const char* name;
        std::string path;
        std::string message_part;
    };
    fs::create_directories(data.preset("folder.json"));
    // Entries are counted from 1, so the 7 in "bad entry" is reported as entry 2. That case and
    // "bad level" also carry valid channel names or a voltage, which must not reach the project
    // when the timeline fails afterwards.
    const Case cases[] = {
        {"not JSON", document("a.json", "{\"timeline\": [}"), "❌ JSON-Load failed: "},
        {"a list", document("b.json", R"([{"timeline": []}])"), std::string("❌ JSON-Load failed: ") + NOT_A_PROFILE_TEXT},
        {"no timeline", document("c.json", R"({"profile_name": "x"})"),
         std::string("❌ JSON-Load failed: ") + NOT_A_PROFILE_TEXT},
        {"bad entry", document("d.json", R"({"ch_names": ["A","B","C","D","E"], "timeline": [{"minute": 1}, 7]})"),
         "❌ JSON-Load failed: timeline entry 2 is not an object"},
        {"bad level", document("e.json", R"({"voltage": 24, "timeline": [{"values": ["x"]}]})"),
         "❌ JSON-Load failed: timeline entry 1"},
        {"bad effects", document("f.json", R"({"effects": [], "timeline": []})"), "❌ JSON-Load failed: "},
        {"a folder", data.preset("folder.json"), "❌ JSON-Load failed: cannot read '"},
        {"not UTF-8", document("g.json", "{\"profile_name\": \"\xff\", \"timeline\": []}"), "❌ JSON-Load failed: "},
        {"more steps than a profile holds", document("long.json", long_timeline(2000)),
         "❌ JSON-Load failed: 'long.json' has 2000 steps; a profile holds at most 48."},
    };
    // A project holding only the default profile: a failure must not drop it.
    const ProjectPtr before_project = project;
    // A shallow copy is enough as a reference, because names and voltage are copied by value and
    // the modes are compared by pointer.
    const Project before = *project;
    // The cases run on one project without a reset; a change made by one of them would show up in
    // its own check.
    for (const Case& c : cases) {
        const ImportOutcome out = import(c.path);
        EXPECT_EQ(out.status, ImportOutcome::Status::Failed) << c.name;
        ASSERT_EQ(out.log.size(), 1u) << c.name;
        EXPECT_EQ(out.log[0].level, "err");
        EXPECT_EQ(out.log[0].text.rfind(c.message_part, 0), 0u) << c.name << ": " << out.log[0].text;
        EXPECT_TRUE(has_line(out.console, "[❌ Cyberpunk Callback Error] ")) << c.name;
        // Checked after each case, so a failure names the input that caused it through the
        // messages just above.
        expect_untouched(before_project, before);
    }
    // An empty path or a file that is gone is Ignored without a log line. The folder case above
    // exists but cannot be read, and so counts as Failed.
    for (const std::string& path : {std::string(""), data.preset("deleted.json")}) {
        const ImportOutcome out = import(path);
        EXPECT_EQ(out.status, ImportOutcome::Status::Ignored);
        EXPECT_TRUE(out.log.empty());
        expect_untouched(before_project, before);
    }
}

TEST_F(ImportFixture, NamesSlotsAndChannelSettings) {
    // A backup file without profile_name takes the display name; with one, the line still names the file.
    ImportOutcome out = import(document("backup_Reef.json", R"({"timeline": [{"minute": 600}]})"));
    ASSERT_EQ(out.status, ImportOutcome::Status::Imported);
    EXPECT_EQ(out.display_name, "Reef");
    EXPECT_EQ(project->modes.back()->name, "Reef");
    // An entry without values gets five zeros instead of being refused.
    EXPECT_EQ(project->modes.back()->steps[0]->brightness, (std::vector<int>{0, 0, 0, 0, 0}));
    // The registry keeps the file's own stem "backup_Reef", while the project shows "Reef" with
    // the prefix removed.
    EXPECT_EQ(data.registry()["slots"][0]["name"], "backup_Reef");

    out = import(document("backup_Night.json", R"({"profile_name": "Night", "voltage": 24,
        "ch_names": ["a", "b", "c", "d", "e"], "timeline": []})"));
    EXPECT_EQ(project->modes.back()->name, "Night");
    EXPECT_EQ(out.log.back().text, "✓ Profile 'Night' loaded successfully via JSON UI.");
    EXPECT_EQ(project->voltage, 24);
    EXPECT_EQ(project->ch_names[4], "e");
    // Two modes, not three: the empty default went with the first import, and the second one only
    // added to the list.
    ASSERT_EQ(project->modes.size(), 2u);

    // A name already loaded: the project's profile stays, the settings are still taken, a warning comes first.
    // Its document is neither registered nor made SAVE's target.
    const ModePtr reef = project->modes[0];
    // Both files are kept as raw text, so even a rewrite with the same entries in another layout
    // would be noticed.
    const std::string registry_before = read_file(data.paths.autoload_slots);
    const std::string last_path_before = data.last_path();
    out = import(document("reef2.json", R"({"profile_name": "Reef", "voltage": 12,
        "timeline": [{"minute": 1}, {"minute": 2}]})"));
    ASSERT_EQ(out.status, ImportOutcome::Status::Imported);
    ASSERT_EQ(project->modes.size(), 2u);
    EXPECT_EQ(project->modes[0], reef);
    // The file has two steps and the loaded profile one, so a count of 1 proves that the timeline
    // was not taken over, although the voltage moves from 24 to 12.
    EXPECT_EQ(reef->steps.size(), 1u);
    EXPECT_EQ(project->voltage, 12);
    ASSERT_EQ(out.log.size(), 2u);
    EXPECT_EQ(out.log[0].level, "warn");
    EXPECT_EQ(out.log[0].text, "⚠ Profile 'Reef' is already loaded; the file was not applied.");
    EXPECT_EQ(out.log[1].level, "ok");
    EXPECT_EQ(read_file(data.paths.autoload_slots), registry_before);
    EXPECT_EQ(data.last_path(), last_path_before);
}

TEST_F(ImportFixture, AFullProfileOfFortyEightStepsLoads) {
    // 48 is the largest accepted count, the edge of the limit named in the error for 2000 steps.
    ASSERT_EQ(import(document("full.json", long_timeline(48))).status, ImportOutcome::Status::Imported);
    EXPECT_EQ(project->modes.back()->steps.size(), 48u);
}

TEST_F(ImportFixture, TheDefaultProfileGoesOnlyWhenAloneAndEmpty) {
    // A day drawn in the lone default stays, and the document comes as the next slot.
    project->modes.front()->steps.push_back(make_step(480, {10, 20, 30, 40, 50}));
    ASSERT_EQ(import(document("drawn.json", R"({"timeline": []})")).status, ImportOutcome::Status::Imported);
    ASSERT_EQ(project->modes.size(), 2u);
    EXPECT_EQ(project->modes[0]->name, "Modus 1");
    EXPECT_EQ(project->modes[0]->steps.size(), 1u);
    EXPECT_EQ(project->modes[1]->name, "drawn");

    project = std::make_shared<Project>();
    // Both modes are empty here, so what keeps the default is the second mode beside it: two
    // before, three after.
    project->modes.push_back(std::make_shared<Mode>("Second"));
    ASSERT_EQ(import(document("x.json", R"({"timeline": []})")).status, ImportOutcome::Status::Imported);
    ASSERT_EQ(project->modes.size(), 3u);
    EXPECT_EQ(project->modes[0]->name, "Modus 1");
    EXPECT_EQ(project->modes[2]->name, "x");

    // Without a project a new one is made, holding only the imported profile.
    ProjectPtr none;
    ASSERT_EQ(import_profile(document("y.json", R"({"timeline": []})"), none, data.paths).status,
              ImportOutcome::Status::Imported);
    ASSERT_TRUE(none);
    ASSERT_EQ(none->modes.size(), 1u);
    EXPECT_EQ(none->modes[0]->name, "y");
}

TEST_F(ImportFixture, AFileNameThatIsNotUtf8ShowsValidKeepsItsBytesAndComesBack) {
    // The byte E9 followed by a dot is not valid UTF-8, so this name cannot be stored in JSON
    // directly. The visible name gets the replacement character, which loses the byte, and the
    // path therefore needs an encoding of its own.
    const std::string path = document("caf\xE9.json", R"({"timeline": [{"minute": 60, "values": [1, 2, 3, 4, 5]}]})");
    const ImportOutcome out = import(path);
    ASSERT_EQ(out.status, ImportOutcome::Status::Imported);
    EXPECT_EQ(out.display_name, "caf\uFFFD");
    ModePtr mode = project->modes.back();
    EXPECT_EQ(mode->name, "caf\uFFFD");
    // The byte is kept as a lone surrogate: 0xDC00 + 0xE9 = 0xDCE9. registry_file_path turns it
    // back into the byte, which gives the real path again.
    EXPECT_NE(read_file(data.paths.autoload_slots).find("caf\\udce9.json"), std::string::npos);
    const Json entry = data.registry()["slots"][0];
    EXPECT_EQ(entry["name"], "caf\uFFFD");
    EXPECT_EQ(registry_file_path(entry["file"].get<std::string>()), fs::path(path));
    // The mode stores the encoded form too, not the raw path, so its document can be compared
    // directly with a registry entry.
    EXPECT_EQ(mode->document, entry["file"]);

    // The registry brings it back, and SAVE writes it.
    const ReloadOutcome reloaded = reload_autoload_profiles(data.paths.autoload_slots);
    ASSERT_TRUE(reloaded.project);
    ASSERT_EQ(reloaded.project->modes.size(), 1u);
    EXPECT_EQ(reloaded.project->modes[0]->steps.size(), 1u);
    // plan_save picks the target and perform_save writes it. The reloaded mode only knows its file
    // through the registry, so this proves that the encoded path still leads to a file that can be
    // written.
    const SaveOutcome saved = perform_save(plan_save(mode.get(), data.paths), mode.get(), {}, {}, data.paths);
    EXPECT_TRUE(saved.saved) << saved.box.text;
    // The document itself receives the replacement character, since its text has to be valid
    // UTF-8.
    EXPECT_EQ(read_json_document(saved.file)["profile_name"], "caf\uFFFD");
}

TEST_F(ImportFixture, RegistrySequenceOnItsEdgeCases) {
    const std::string file = document("Reef.json", R"({"timeline": []})");
    // Builds a slot as compact text; entry(3) has slot 3, name "P" and file "/p/3.json". These
    // files need not exist, because the import only carries the entries along.
    auto entry = [](int n) {
        return "{\"slot\": " + std::to_string(n) + ", \"name\": \"P\", \"file\": \"/p/" + std::to_string(n) + ".json\"}";
    };
    struct Case {
        const char* name;
        std::string before;
        std::string after;  // compact
    };
    const std::string five = entry(1) + ", " + entry(2) + ", " + entry(3) + ", " + entry(4) + ", " + entry(5);
    // After five slots the new one gets number 6. A file already listed keeps its slot 4 and the
    // name "Mine" and is not added twice. A bare path becomes an object named after its stem, here
    // "A", and the new file follows as slot 2. Members other than slots, such as "keep" and "x",
    // survive in their place.
    const Case cases[] = {
        // No registered slot goes to make room.
        {"five entries", "{\"slots\": [" + five + "], \"keep\": \"ä\"}",
         "{\"slots\": [" + five + ", {\"slot\": 6, \"name\": \"Reef\", \"file\": \"" + file +
             "\"}], \"keep\": \"ä\"}"},
        {"already registered", "{\"slots\": [{\"slot\": 4, \"name\": \"Mine\", \"file\": \"" + file + "\"}]}",
         "{\"slots\": [{\"slot\": 4, \"name\": \"Mine\", \"file\": \"" + file + "\"}]}"},
        {"old form", "{\"slots\": [\"/p/A.json\"]}",
         "{\"slots\": [{\"slot\": 1, \"name\": \"A\", \"file\": \"/p/A.json\"}, {\"slot\": 2, \"name\": \"Reef\", "
         "\"file\": \"" + file + "\"}]}"},
        {"no slots member", "{\"x\": 1}",
         "{\"x\": 1, \"slots\": [{\"slot\": 1, \"name\": \"Reef\", \"file\": \"" + file + "\"}]}"},
    };
    for (const Case& c : cases) {
        write_file(data.paths.autoload_slots, c.before);
        // Needs a fresh project for each case: with "Reef" already loaded the import would skip
        // the registry and leave it unchanged.
        project = std::make_shared<Project>();
        ASSERT_EQ(import(file).status, ImportOutcome::Status::Imported) << c.name;
        EXPECT_EQ(dump_compact(data.registry()), c.after) << c.name;
    }
    // An already registered file is still rewritten (in the import's layout).
    EXPECT_NE(read_file(data.paths.autoload_slots).find("\n    \"x\": 1"), std::string::npos);

    // A broken registry stays as it was and the import still succeeds.
    write_file(data.paths.autoload_slots, "{broken");
    project = std::make_shared<Project>();
    const ImportOutcome out = import(file);
    EXPECT_EQ(out.status, ImportOutcome::Status::Imported);
    EXPECT_TRUE(has_line(out.console, "❌ AUTOLOAD SAVE ERROR: "));
    ASSERT_GE(out.log.size(), 2u);
    // The warning is the last line but one, so the closing line about the import comes after it.
    const LogLine& warning = out.log[out.log.size() - 2];
    EXPECT_EQ(warning.level, "warn");
    EXPECT_EQ(warning.text.rfind("⚠ 'Reef' is saved, but it will not come back at the next start: ", 0), 0u)
        << warning.text;
    // The unreadable text is left for the user to repair; starting a new registry over it would
    // lose the slots it may still contain.
    EXPECT_EQ(read_file(data.paths.autoload_slots), "{broken");
}

TEST_F(ImportFixture, LastPathHoldsTheAbsolutePathAndItsFailureChangesNoProfile) {
    const std::string file = document("Reef.json", R"({"timeline": []})");
    // The folder has to exist, because the relative path below goes through it and back out before
    // it reaches the file.
    fs::create_directories(data.paths.presets_dir / "sub");
    const fs::path cwd = fs::current_path();
    fs::current_path(data.paths.presets_dir);
    const ImportOutcome out = import("./sub/../Reef.json");
    // Restored before the first check, as a fatal one would leave the test here and keep the
    // changed working directory for the next.
    fs::current_path(cwd);
    ASSERT_EQ(out.status, ImportOutcome::Status::Imported);
    EXPECT_EQ(data.last_path(), file);
    EXPECT_EQ(data.registry()["slots"][0]["file"], file);  // one spelling: absolute and normal

    fs::remove(data.paths.last_path_file);
    // A folder in place of the last-path file makes its write fail, while the document and the
    // registry can still be handled normally.
    fs::create_directories(data.paths.last_path_file / "sub");
    project = std::make_shared<Project>();
    const ModePtr only = project->modes[0];
    const ImportOutcome failed = import(file);
    EXPECT_EQ(failed.status, ImportOutcome::Status::Failed);
    EXPECT_EQ(failed.log[0].text.rfind("❌ JSON-Load failed: cannot write '", 0), 0u) << failed.log[0].text;
    ASSERT_EQ(project->modes.size(), 1u);
    // The lone default is still the same object, so the project must not be changed for good until
    // the last-path write has succeeded.
    EXPECT_EQ(project->modes[0], only);
}

TEST_F(ImportFixture, TclSpecialFileAndProfileNamesStayText) {
    // Each name means something to Tcl: a command call, a variable, an open brace, a percent sign
    // or a command separator. They have to pass through file, profile, log line and registry
    // unchanged.
    for (const std::string name : {"[exec touch x]", "$x", "{", "%", "a;b"}) {
        project = std::make_shared<Project>();
        const ImportOutcome out = import(document(name + ".json", R"({"timeline": []})"));
        ASSERT_EQ(out.status, ImportOutcome::Status::Imported) << name;
        EXPECT_EQ(project->modes[0]->name, name);
        EXPECT_EQ(out.log[0].text, "✓ Profile '" + name + "' loaded successfully via JSON UI.");
        // Only the project is renewed in the loop. The registry keeps growing, so the newest entry
        // is looked up at the end of the list.
        EXPECT_EQ(data.registry()["slots"].back()["name"], name);
    }
    // If the first name had been evaluated as a script, touch would have created this file in the
    // working directory.
    EXPECT_FALSE(fs::exists("x"));
}
