/*
 * Checks the two ways of saving a profile. Save As takes a typed name and writes into the presets
 * folder; Save first makes a plan from the last path file, which either refuses, asks before
 * overwriting or chooses a new file, and perform_save then carries it out. Both write the document
 * first, and a new file is followed by the last path and then the autoload registry. A failed
 * document write stops everything after it, while a later failure leaves the save successful and
 * adds a warning. Each test works on the files of its own DataFolder.
 */
#include <gtest/gtest.h>

#include "documents/file_names.h"
#include "documents/profile_document.h"
#include "documents/profile_save.h"
#include "documents/profile_save_as.h"
#include "documents_fixture.h"
#include "support/no_file_growth.h"

using namespace korvelt;
using namespace korvelt::testing;
namespace fs = std::filesystem;

namespace {

// Counts direct entries only, folders included, so an empty presets folder inside the data folder
// counts as 1.
std::size_t files_in(const fs::path& dir) {
    std::size_t n = 0;
    for (auto it = fs::directory_iterator(dir); it != fs::directory_iterator(); ++it) ++n;
    return n;
}

Mode tank_mode() {
    // These steps match the mode behind out_of_order.json, so a saved file can be compared with
    // that golden file. A change here has to be made there too.
    Mode mode("Tank");
    mode.steps = {make_step(720, {50, 50, 50, 50, 50}), make_step(480, {10, 20, 30}, false),
                  make_step(480, {1, 2, 3, 4, 5})};
    return mode;
}

// Takes the text unchecked, so a test can also write a registry that is not valid JSON.
void write_registry(const DataFolder& data, const std::string& text) { write_file(data.paths.autoload_slots, text); }

}  // namespace

// ---- Save As ----

TEST(SaveAs, WritesTheDocumentLastPathAndRegistryUnderTheTrimmedName) {
    DataFolder data;
    Mode mode = tank_mode();
    // Blanks around the name are trimmed and the extension is removed whatever its case, so "
    // Tank.JSON " becomes Tank and the file Tank.json, not Tank.JSON.json.
    const SaveAsOutcome out = save_as("  Tank.JSON ", &mode, {}, {7.0, 0.0}, data.paths);
    ASSERT_TRUE(out.saved);
    const std::string file = data.preset("Tank.json");
    EXPECT_EQ(out.file, fs::path(file));
    EXPECT_EQ(mode.document, file);
    // The acclimatization values 7.0 and 0.0 belong to the golden file as well; others would
    // change the text.
    EXPECT_EQ(read_file(file), read_file(std::string(KORVELT_SOURCE_DIR) + "/tests/documents/golden/out_of_order.json"));
    EXPECT_EQ(data.last_path(), file);
    EXPECT_EQ(dump_compact(data.registry()),
              R"({"slots": [{"slot": 1, "name": "Tank", "file": ")" + file + R"("}]})");
    EXPECT_EQ(out.box.kind, BoxMessage::Kind::Info);
    EXPECT_EQ(out.box.title, "Success");
    // The box shows the path relative to the data folder, while last path and registry hold the
    // full one.
    EXPECT_EQ(out.box.text, "Backup successful!\nSaved to: json-presets/Tank.json");
    ASSERT_EQ(out.log.size(), 1u);
    EXPECT_EQ(out.log[0].level, "ok");
    EXPECT_EQ(out.log[0].text, "✓ 'last_path.txt' successfully linked to modern JSON stream.");
}

TEST(SaveAs, TypedNameRenamesTheSlotAndIsKeptAsText) {
    DataFolder data;
    // Brackets, dollar, brace and percent signs mean something to scripts, JSON or format strings,
    // but must come back from document and registry as typed. The names share one folder, so each
    // save adds a slot and back() is the newest.
    for (const std::string name : {"Reef", "[exec touch x]", "$x", "{", "%", "Süß 🐠"}) {
        Mode mode("Modus 1");
        const SaveAsOutcome out = save_as(name, &mode, {}, {}, data.paths);
        ASSERT_TRUE(out.saved) << name;
        EXPECT_EQ(mode.name, name);
        EXPECT_EQ(read_json_document(data.preset(name + ".json"))["profile_name"], name);
        EXPECT_EQ(data.registry()["slots"].back()["name"], name);
    }
    // The name "[exec touch x]" would leave a file x behind if it were ever run, in the working
    // directory or in the data folder.
    EXPECT_FALSE(fs::exists("x"));
    EXPECT_FALSE(fs::exists(data.dir / "x"));
}

TEST(SaveAs, RefusesEmptyAndFolderLeavingNamesWithoutWriting) {
    struct Case {
        const char* typed;
        const char* title;
    };
    // Blank input is a plain warning. The text ".json" is not blank, but leaves no name once the
    // extension is gone, so it fails later with the error for unusable names. A backslash is
    // refused like a slash, even where the file system would allow it in a name.
    const Case cases[] = {
        {"", "Input Error"},          {"   ", "Input Error"},        {".json", "Crash Recovery"},
        {"../evil", "Crash Recovery"}, {"a/b", "Crash Recovery"},     {"/tmp/abs", "Crash Recovery"},
        {"..", "Crash Recovery"},      {"a\\b", "Crash Recovery"},
    };
    DataFolder data;
    for (const Case& c : cases) {
        Mode mode("Keep");
        const SaveAsOutcome out = save_as(c.typed, &mode, {}, {}, data.paths);
        EXPECT_FALSE(out.saved) << c.typed;
        EXPECT_EQ(out.box.title, c.title) << c.typed;
        // A successful save renames the mode to the typed name; a refused one must leave it alone.
        EXPECT_EQ(mode.name, "Keep");
        if (std::string(c.title) == "Input Error") {
            EXPECT_EQ(out.box.kind, BoxMessage::Kind::Warning);
            EXPECT_EQ(out.box.text, "Filename must not be empty!");
        } else {
            EXPECT_EQ(out.box.text, "Error while writing: " + std::string(UNSAFE_PROFILE_NAME_TEXT));
        }
    }
    EXPECT_EQ(files_in(data.paths.presets_dir), 0u);
    EXPECT_EQ(files_in(data.dir.path()), 1u);  // only the presets folder
    EXPECT_FALSE(fs::exists(data.dir / "evil.json"));

    // The name is valid here, so the failure comes from the missing mode alone.
    Mode* none = nullptr;
    const SaveAsOutcome out = save_as("Reef", none, {}, {}, data.paths);
    EXPECT_EQ(out.box.text, "Error while writing: Keine aktive Timeline gefunden!");
    EXPECT_EQ(files_in(data.paths.presets_dir), 0u);
}

// Save As edits the registry lightly: it adds or replaces the saved document's entry and keeps the
// others with their numbers. It does not test whether their files exist, so the made-up paths
// under /p survive, unlike in Save, which cleans the list.
TEST(SaveAs, RegistrySequenceOnItsEdgeCases) {
    struct Case {
        const char* name;
        std::string registry_before;  // "" for no file
        std::string slots_after;      // compact; FILE stands for the saved document
    };
    const std::string other = R"({"slot": %d, "name": "P%d", "file": "/p/%d.json"})";
    // Puts n into slot, name and path, so entry(2) is slot 2, P2, /p/2.json. The spacing matches
    // that of dump_compact, since the same text serves as input and as expected output.
    auto entry = [&](int n) {
        char buf[128];
        std::snprintf(buf, sizeof buf, other.c_str(), n, n, n);
        return std::string(buf);
    };
    // Plain paths of the old form become entries named after their file, A and B, and the extra
    // key "x" is dropped. With slots 1, 2 and 4 taken, the new entry gets the lowest free number,
    // 3, but stands last in the list. A document that is already registered keeps its slot 2,
    // takes the new name and moves to the end.
    const Case cases[] = {
        {"no registry", "", R"([{"slot": 1, "name": "Reef", "file": "FILE"}])"},
        {"old form", R"({"slots": ["/p/A.json", "/p/B.json"], "x": 1})",
         R"([{"slot": 1, "name": "A", "file": "/p/A.json"}, {"slot": 2, "name": "B", "file": "/p/B.json"}, )"
         R"({"slot": 3, "name": "Reef", "file": "FILE"}])"},
        {"gap", "{\"slots\": [" + entry(1) + ", " + entry(2) + ", " + entry(4) + "]}",
         "[" + entry(1) + ", " + entry(2) + ", " + entry(4) + R"(, {"slot": 3, "name": "Reef", "file": "FILE"}])"},
        // No registered slot goes to make room.
        {"five others", "{\"slots\": [" + entry(1) + ", " + entry(2) + ", " + entry(3) + ", " + entry(4) + ", " +
                            entry(5) + "]}",
         "[" + entry(1) + ", " + entry(2) + ", " + entry(3) + ", " + entry(4) + ", " + entry(5) +
             R"(, {"slot": 6, "name": "Reef", "file": "FILE"}])"},
        {"already registered", "{\"slots\": [" + entry(1) + R"(, {"slot": 2, "name": "Old", "file": "FILE"}, )" +
                                   entry(3) + "]}",
         "[" + entry(1) + ", " + entry(3) + R"(, {"slot": 2, "name": "Reef", "file": "FILE"}])"},
    };
    for (const Case& c : cases) {
        DataFolder data;
        const std::string file = data.preset("Reef.json");
        // The path is known only once the folder exists, so it is filled in here. Each search
        // starts again at the front, so the path itself must not contain FILE, or the loop would
        // not end.
        auto with_file = [&](std::string text) {
            for (std::size_t at; (at = text.find("FILE")) != std::string::npos;) text.replace(at, 4, file);
            return text;
        };
        // No registry file at all is a case of its own; an empty file would be invalid JSON.
        if (!c.registry_before.empty()) write_registry(data, with_file(c.registry_before));
        Mode mode("Reef");
        ASSERT_TRUE(save_as("Reef", &mode, {}, {}, data.paths).saved) << c.name;
        EXPECT_EQ(dump_compact(data.registry()), R"({"slots": )" + with_file(c.slots_after) + "}") << c.name;
    }
}

TEST(SaveAs, ABadRegistryStaysAsItWasAndTheSaveStillSucceeds) {
    DataFolder data;
    // A registry that cannot be parsed is not replaced by a fresh one, since that would lose
    // whatever entries it held. The profile is saved and linked as last path all the same.
    write_registry(data, "{broken");
    Mode mode("Reef");
    const SaveAsOutcome out = save_as("Reef", &mode, {}, {}, data.paths);
    EXPECT_TRUE(out.saved);
    EXPECT_EQ(read_file(data.paths.autoload_slots), "{broken");
    EXPECT_TRUE(fs::exists(data.preset("Reef.json")));
    EXPECT_EQ(data.last_path(), data.preset("Reef.json"));
    EXPECT_TRUE(has_line(out.console, "❌ AUTOLOAD SLOT SAVE ERROR: "));
    // The second line is the usual message about the last path; the warning about the registry
    // stands before it.
    ASSERT_EQ(out.log.size(), 2u);
    EXPECT_EQ(out.log[0].level, "warn");
    // rfind with position 0 matches only at the start of the text, so the reason that follows may
    // vary.
    EXPECT_EQ(out.log[0].text.rfind("⚠ 'Reef' is saved, but it will not come back at the next start: ", 0), 0u)
        << out.log[0].text;
    EXPECT_EQ(out.box.title, "Success");
}

TEST(SaveAs, WriteFailuresLeaveEveryFileAsItWas) {
    // Each case breaks the presets folder in a way that fails for root too.
    struct Case {
        const char* name;
        // A plain function pointer is enough because the setups capture nothing and get the folder
        // as an argument.
        void (*setup)(const DataFolder&);
    };
    // A missing presets folder is not created on the way but makes the save fail. The folder at
    // Reef.json holds a subfolder, so it cannot simply be replaced by a file.
    const Case cases[] = {
        {"presets folder removed", [](const DataFolder& d) { fs::remove_all(d.paths.presets_dir); }},
        {"presets folder is a file",
         [](const DataFolder& d) {
             fs::remove_all(d.paths.presets_dir);
             write_file(d.paths.presets_dir, "x");
         }},
        {"a folder where the file goes", [](const DataFolder& d) { fs::create_directories(d.preset("Reef.json/sub")); }},
        {"old document kept", [](const DataFolder& d) { write_file(d.preset("Reef.json"), "old"); }},
    };
    for (const Case& c : cases) {
        DataFolder data;
        // Both files get known content first, so that a write to either after the failed document
        // shows up below.
        write_file(data.paths.last_path_file, "/p/last.json");
        write_registry(data, R"({"slots": []})");
        c.setup(data);
        Mode mode("Reef");
        // The limit starts only after the setup has written its files and ends before the checks.
        // The optional lets one case use it while the others run without.
        std::optional<NoFileGrowth> full;  // the disk takes nothing more
        if (std::string(c.name) == "old document kept") full.emplace();
        const SaveAsOutcome out = save_as("Reef", &mode, {}, {}, data.paths);
        full.reset();
        EXPECT_FALSE(out.saved) << c.name;
        EXPECT_EQ(out.box.title, "Crash Recovery") << c.name;
        EXPECT_EQ(out.box.text.rfind("Error while writing: cannot write '", 0), 0u) << out.box.text;
        EXPECT_EQ(data.last_path(), "/p/last.json") << c.name;
        EXPECT_EQ(read_file(data.paths.autoload_slots), R"({"slots": []})") << c.name;
        if (std::string(c.name) == "old document kept") {
            // A failed write must not leave an emptied or half-written document in place of the
            // old one.
            EXPECT_EQ(read_file(data.preset("Reef.json")), "old");
        }
    }
}

TEST(SaveAs, AFailedLastPathWriteSkipsTheRegistryButNotTheSave) {
    DataFolder data;
    // A folder with something in it stands where last_path.txt belongs, so that write fails for
    // any user. The document is written before it, the registry would come after it.
    fs::create_directories(data.paths.last_path_file / "sub");
    Mode mode("Reef");
    const SaveAsOutcome out = save_as("Reef", &mode, {}, {}, data.paths);
    EXPECT_TRUE(out.saved);
    EXPECT_TRUE(fs::exists(data.preset("Reef.json")));
    EXPECT_FALSE(fs::exists(data.paths.autoload_slots));
    // Only the warning is logged; the line reporting the linked last path must be absent.
    ASSERT_EQ(out.log.size(), 1u);
    EXPECT_EQ(out.log[0].text.rfind("⚠ 'Reef' is saved, but it will not come back at the next start: ", 0), 0u);
    EXPECT_TRUE(has_line(out.console, "[PATH-LOG-ERROR] Konnte last_path nicht schreiben: "));
    EXPECT_EQ(out.box.title, "Success");
}

// ---- Save ----

TEST(Save, RefusesWithoutLastPathFile) {
    DataFolder data;
    Mode mode("Reef");
    // Without the last path file there is nothing to save over, and Save does not invent a name
    // but points to Save As. A blank file is another matter and leads to a new document.
    const SavePlan plan = plan_save(&mode, data.paths);
    EXPECT_EQ(plan.kind, SavePlan::Kind::Refused);
    EXPECT_EQ(plan.box.kind, BoxMessage::Kind::Warning);
    EXPECT_EQ(plan.box.title, "⚠️ NO ACTIVE STREAM");
    EXPECT_EQ(plan.box.text, "No existing JSON profile found.\nUse SAVE AS first.");
    // A refused plan may still be passed on: perform_save reports it as not saved and writes
    // nothing.
    EXPECT_FALSE(perform_save(plan, &mode, {}, {}, data.paths).saved);
    EXPECT_EQ(files_in(data.paths.presets_dir), 0u);
    EXPECT_FALSE(fs::exists(data.paths.autoload_slots));
}

TEST(Save, AsksBeforeOverwritingTheLastDocumentOfTheSameProfile) {
    DataFolder data;
    // The document lies outside the presets folder, so the test shows that Save follows the last
    // path and makes no copy among the presets.
    const fs::path target = data.dir / "elsewhere" / "Reef.json";
    fs::create_directories(target.parent_path());
    write_file(target, R"({"profile_name": "Reef", "timeline": []})");
    // The line break and blanks are trimmed when the path is read, but the file keeps them after
    // an overwrite, because only a new file writes the last path.
    write_file(data.paths.last_path_file, target.string() + "\n  ");
    Mode mode("Reef");
    mode.steps = {make_step(600, {1, 2, 3, 4, 5})};

    // Planning only decides and prepares the question. The caller has to show it and call
    // perform_save after a yes, since perform_save does not ask again.
    const SavePlan plan = plan_save(&mode, data.paths);
    ASSERT_EQ(plan.kind, SavePlan::Kind::Overwrite);
    EXPECT_EQ(plan.box.kind, BoxMessage::Kind::Question);
    EXPECT_EQ(plan.box.title, "💾 SECURE DATA STREAM");
    EXPECT_EQ(plan.box.text, "Existing profile will be overwritten!\n\nReef.json\n\nContinue?");

    const SaveOutcome out = perform_save(plan, &mode, {}, {}, data.paths);
    ASSERT_TRUE(out.saved);
    EXPECT_EQ(out.box.title, "✅ STREAM COMPLETE");
    EXPECT_EQ(out.box.text, "Profile successfully saved.");
    EXPECT_EQ(read_file(target), profile_document_text(build_export_document(&mode, {}, {})));
    EXPECT_EQ(data.last_path(), target.string() + "\n  ");  // untouched after an overwrite
    EXPECT_EQ(files_in(data.paths.presets_dir), 0u);
    // The registry takes the document's real place, here outside the presets folder.
    EXPECT_EQ(data.registry()["slots"][0]["file"], target.string());
    EXPECT_EQ(mode.document, target.string());
}

TEST(Save, WritesANewDocumentWhenTheLastOneIsUnusable) {
    struct Case {
        const char* name;
        std::string last_path;  // PRESET stands for the presets folder
        std::string candidate;  // content of the candidate, "" for none
        bool other_profile_line;
    };
    // A last path counts as usable only if it leads to a JSON object whose profile_name is the
    // mode's name. An object with another name or none gets the console line about another
    // profile; text that does not parse, a list or a missing file does not.
    const Case cases[] = {
        {"blank last path", "  \n", "", false},
        {"no such file", "/nowhere/x.json", "", false},
        {"not JSON", "PRESET/c.json", "{x", false},
        {"a list", "PRESET/c.json", "[1]", false},
        {"no profile_name", "PRESET/c.json", R"({"timeline": []})", true},
        {"another profile", "PRESET/c.json", R"({"profile_name": "Other"})", true},
    };
    for (const Case& c : cases) {
        DataFolder data;
        std::string last = c.last_path;
        // Cuts the six letters of PRESET and puts the real folder in front of the rest, "/c.json".
        if (last.rfind("PRESET", 0) == 0) last = data.paths.presets_dir.string() + last.substr(6);
        if (!c.candidate.empty()) write_file(last, c.candidate);
        write_file(data.paths.last_path_file, last);
        // A Reef.json already lies where the new document goes. The plan is still NewFile, so it
        // is replaced without the overwrite question.
        write_file(data.preset("Reef.json"), "an older Reef document");

        Mode mode("Reef");
        const SavePlan plan = plan_save(&mode, data.paths);
        EXPECT_EQ(plan.kind, SavePlan::Kind::NewFile) << c.name;
        EXPECT_EQ(has_line(plan.console, "⚠️ LAST PATH GEHÖRT ZU ANDEREM PROFIL: "), c.other_profile_line) << c.name;
        EXPECT_TRUE(has_line(plan.console, "🆕 Kein JSON vorhanden - neues Profil wird angelegt"));
        const SaveOutcome out = perform_save(plan, &mode, {}, {}, data.paths);
        ASSERT_TRUE(out.saved) << c.name;
        EXPECT_EQ(read_json_document(data.preset("Reef.json"))["profile_name"], "Reef") << c.name;
        EXPECT_EQ(data.last_path(), data.preset("Reef.json")) << c.name;
        // The document the last path named belongs to something else and must keep its content;
        // only the path in the file moves on to Reef.json.
        if (!c.candidate.empty()) {
            EXPECT_EQ(read_file(last), c.candidate) << c.name;
        }
    }
}

TEST(Save, RegistryIsCleanedSortedRenumberedAndGetsTheSavedDocumentLast) {
    DataFolder data;
    // The documents hold only {}, so a name in the result can come only from the registry or from
    // the file name.
    for (const char* name : {"a.json", "b.json", "c.json", "Malawi.night.json"}) write_file(data.preset(name), "{}");
    // The missing file, the empty path and the plain text entry go. The rest is sorted by slot, B
    // 1, A 3, Malawi.night 7, with NoSlot after the numbered ones, and then renumbered 1 to 4
    // before Reef gets 5. A missing name comes from the file name without its last extension,
    // hence Malawi.night. The keys "extra" and "more" are not carried over.
    write_registry(data, R"({"extra": 1, "slots": [
        {"slot": 3, "name": "A", "file": ")" + data.preset("a.json") + R"(", "more": true},
        {"slot": 1, "name": "B", "file": ")" + data.preset("b.json") + R"("},
        "/old/plain.json",
        {"slot": 2, "name": "Gone", "file": ")" + data.preset("gone.json") + R"("},
        {"name": "NoSlot", "file": ")" + data.preset("c.json") + R"("},
        {"slot": 7, "file": ")" + data.preset("Malawi.night.json") + R"("},
        {"slot": 4, "file": ""}
    ]})");
    // A blank last path makes the plan a new file, Reef.json among the presets.
    write_file(data.paths.last_path_file, " ");
    Mode mode("Reef");
    const SaveOutcome out = perform_save(plan_save(&mode, data.paths), &mode, {}, {}, data.paths);
    ASSERT_TRUE(out.saved);
    EXPECT_TRUE(has_line(out.console, "🧹 AUTOLOAD ENTFERNT – DATEI NICHT VORHANDEN: " + data.preset("gone.json")));
    EXPECT_EQ(dump_compact(data.registry()),
              R"({"slots": [{"slot": 1, "name": "B", "file": ")" + data.preset("b.json") +
                  R"("}, {"slot": 2, "name": "A", "file": ")" + data.preset("a.json") +
                  R"("}, {"slot": 3, "name": "Malawi.night", "file": ")" + data.preset("Malawi.night.json") +
                  R"("}, {"slot": 4, "name": "NoSlot", "file": ")" + data.preset("c.json") +
                  R"("}, {"slot": 5, "name": "Reef", "file": ")" + data.preset("Reef.json") + R"("}]})");

    // Saving it again moves its entry to the end with the mode's name; the others close up.
    write_registry(data, R"({"slots": [{"slot": 1, "name": "Old", "file": ")" + data.preset("Reef.json") +
                             R"("}, {"slot": 2, "name": "A", "file": ")" + data.preset("a.json") +
                             R"("}, {"slot": 3, "name": "B", "file": ")" + data.preset("b.json") + R"("}]})");
    // Reef leaves slot 1, A and B move up to 1 and 2, and Reef returns as 3. In Save As the same
    // document would have kept its number.
    ASSERT_TRUE(perform_save(plan_save(&mode, data.paths), &mode, {}, {}, data.paths).saved);
    const Json slots = data.registry()["slots"];
    EXPECT_EQ(slots[0]["name"], "A");
    EXPECT_EQ(slots[1]["slot"], 2);
    EXPECT_EQ(slots[2]["slot"], 3);
    EXPECT_EQ(slots[2]["name"], "Reef");
}

TEST(Save, ARegistryFailureLeavesTheSaveStandingAndSaysTheProfileWillNotComeBack) {
    // The entries with "/" point to something that exists, so they are not removed as missing and
    // the slot "x" reaches the sorting, where it is no number. The folder in the registry's place
    // cannot be read as a file at all.
    for (const std::string& registry : {std::string("{broken"), std::string("[1]"),
                                       std::string(R"({"slots": [{"slot": "x", "file": "/"}, {"file": "/"}]})"),
                                       std::string("a folder")}) {
        DataFolder data;
        if (registry == "a folder") {
            fs::create_directories(data.paths.autoload_slots / "inside");
        } else {
            write_registry(data, registry);
        }
        write_file(data.paths.last_path_file, "");
        Mode mode("Reef");
        const SaveOutcome out = perform_save(plan_save(&mode, data.paths), &mode, {}, {}, data.paths);
        EXPECT_TRUE(out.saved) << registry;
        EXPECT_EQ(out.box.title, "✅ STREAM COMPLETE");
        EXPECT_TRUE(has_line(out.console, "❌ AUTOLOAD SAVE ERROR: ")) << registry;
        // Save logs just the warning here, where Save As adds its line about the last path.
        ASSERT_EQ(out.log.size(), 1u) << registry;
        EXPECT_EQ(out.log[0].level, "warn");
        EXPECT_EQ(out.log[0].text.rfind("⚠ 'Reef' is saved, but it will not come back at the next start: ", 0), 0u)
            << out.log[0].text;
        if (registry != "a folder") {
            // What could not be understood is left as it was, not overwritten with a list holding
            // only the new entry.
            EXPECT_EQ(read_file(data.paths.autoload_slots), registry);
        }
        EXPECT_TRUE(fs::exists(data.preset("Reef.json")));
    }
}

TEST(Save, FailuresShowTheSaveFailureBoxAndWriteNothingAfterThem) {
    DataFolder data;
    write_file(data.paths.last_path_file, "");
    Mode* none = nullptr;
    // Planning accepts a missing mode; the failure appears in the box that perform_save returns.
    SaveOutcome out = perform_save(plan_save(none, data.paths), none, {}, {}, data.paths);
    EXPECT_EQ(out.box.title, "🔥 SAVE FAILURE");
    EXPECT_EQ(out.box.text, "Kein aktives Profil im RAM vorhanden!");

    // Save takes the file name from the mode, not from typed text, so the same rules for names
    // must hold here. An empty name gets the same message as one that leads out of the folder.
    for (const char* name : {"../escape", "a/b", "", ".."}) {
        Mode mode(name);
        out = perform_save(plan_save(&mode, data.paths), &mode, {}, {}, data.paths);
        EXPECT_FALSE(out.saved) << name;
        EXPECT_EQ(out.box.text, std::string(UNSAFE_PROFILE_NAME_TEXT)) << name;
    }
    EXPECT_FALSE(fs::exists(data.dir / "escape.json"));

    // A folder in the target's place: the document write fails, last path and registry untouched.
    fs::create_directories(data.preset("Reef.json/sub"));
    Mode mode("Reef");
    out = perform_save(plan_save(&mode, data.paths), &mode, {}, {}, data.paths);
    EXPECT_EQ(out.box.title, "🔥 SAVE FAILURE");
    EXPECT_EQ(out.box.text.rfind("cannot write '", 0), 0u) << out.box.text;
    EXPECT_EQ(data.last_path(), "");
    EXPECT_FALSE(fs::exists(data.paths.autoload_slots));
    // The one entry is the folder Reef.json made above, so no partly written file was left beside
    // it.
    EXPECT_EQ(files_in(data.paths.presets_dir), 1u);

    // Overwriting a document on a full disk keeps the old document.
    const std::string target = data.preset("Old.json");
    write_file(target, R"({"profile_name": "Old"})");
    write_file(data.paths.last_path_file, target);
    Mode old("Old");
    // The plan is made while writing still works, so the failure below falls on the document write
    // itself.
    const SavePlan plan = plan_save(&old, data.paths);
    ASSERT_EQ(plan.kind, SavePlan::Kind::Overwrite);
    {
        // The braces end the limit before the old document is read back and before the data folder
        // is cleared away.
        NoFileGrowth full;
        EXPECT_FALSE(perform_save(plan, &old, {}, {}, data.paths).saved);
    }
    EXPECT_EQ(read_file(target), R"({"profile_name": "Old"})");
}
