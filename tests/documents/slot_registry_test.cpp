/*
 * Checks against real files in scratch folders how a slot list is loaded, migrated, matched,
 * pruned and written back, along with the file name rules it rests on. A typical case parses or
 * builds a small Json array, lets a registry function edit it in place, and compares the compact
 * dump, so key order counts too. registry_slots hands out the array inside the registry object,
 * not a copy, so entries added through it are part of what gets written later. Paths are compared
 * by the document they lead to, which is why several cases build links and folders first.
 */
#include <gtest/gtest.h>

#include "documents/file_names.h"
#include "documents/profile_document.h"
#include "documents/slot_registry.h"
#include "support/tk_fixture.h"
#include "util/json_text.h"
#include "util/safe_file.h"

using namespace korvelt;
using korvelt::testing::read_file;
using korvelt::testing::ScratchDir;
using korvelt::testing::write_file;
namespace fs = std::filesystem;

// A dot starts an extension only if something other than dots stands before it in the last
// component. So "..json" and "..." stay whole, ".hidden.json" loses just ".json", and the dot in
// the folder "/x.d" plays no part.
TEST(FileNames, BaseNameKeepsLeadingDotsAndCutsTheLastExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"/x/Reef.json", "Reef"},
        {"/x/Tank.day.json", "Tank.day"},
        {"/x/.hidden.json", ".hidden"},
        {"/x/..json", "..json"},
        {"/x/...", "..."},
        {"a.", "a"},
        {"/x.d/noext", "noext"},
        {"/x/Malawi.night.json", "Malawi.night"},
        {"/p/Reef Day.json", "Reef Day"},
        {"/x/", ""},
    };
    for (const auto& [path, label] : cases) EXPECT_EQ(base_name_without_extension(path), label) << path;

    EXPECT_EQ(import_display_name("/d/backup_Reef.json"), "Reef");
    // Every "backup_" goes, not just a leading one: "my_backup_backup_x" loses two and leaves
    // "my_x".
    EXPECT_EQ(import_display_name("/d/my_backup_backup_x.json"), "my_x");
    EXPECT_EQ(last_component("/a/b/Reef.json"), "Reef.json");
    EXPECT_TRUE(has_json_extension("/p/Day.JSON"));
    EXPECT_FALSE(has_json_extension("/p/day.txt"));
    // Without a dot, "json" is the whole name and not an extension.
    EXPECT_FALSE(has_json_extension("json"));
}

TEST(FileNames, ProfileNamesThatWouldLeaveTheFolderAreNotSafe) {
    for (const char* bad : {"", ".", "..", "../x", "a/b", "/etc/passwd", "a\\b"})
        EXPECT_FALSE(is_safe_profile_name(bad)) << bad;
    // The explicit length carries the NUL into the string. Built from the bare literal it would
    // end at "a", which is a good name.
    EXPECT_FALSE(is_safe_profile_name(std::string("a\0b", 3)));
    // Dots are refused only when they are the whole name, so "..x" and "a..b" pass. Brackets,
    // dollar signs and braces mean something to Tcl but are ordinary characters in a name.
    for (const char* good : {"Reef", "..x", "a..b", "[exec touch x]", "$x", "{", "%", "Süß 🐠", " x "})
        EXPECT_TRUE(is_safe_profile_name(good)) << good;
}

TEST(SlotRegistry, LoadTakesAMissingFileAsEmptyAndRefusesBadShapes) {
    ScratchDir dir;
    Json registry = registry_load(dir / "none.json");
    EXPECT_EQ(registry_slots(registry), Json::array());

    write_file(dir / "bad.json", "{not json");
    // Only a missing file counts as empty. One that is there but does not parse throws, so its
    // content is not mistaken for an empty registry.
    EXPECT_THROW(registry_load(dir / "bad.json"), JsonTextError);

    // The top level must be an object, and a "slots" key that is present must hold an array; even
    // null is refused.
    for (const char* text : {"[1, 2]", R"({"slots": null})", R"({"slots": 5})", R"({"slots": {"a": 1}})"}) {
        Json r = parse_json(text);
        EXPECT_THROW(registry_slots(r), DocumentError) << text;
    }
    Json without = parse_json(R"({"other": 1})");
    // Called for its side effect: an absent "slots" key is added as an empty array behind the
    // existing keys.
    registry_slots(without);
    EXPECT_EQ(dump_compact(without), R"({"other": 1, "slots": []})");
}

TEST(SlotRegistry, MigrateTurnsOldPathsIntoEntries) {
    Json slots = parse_json(R"(["/p/A.json", "/p/B.json"])");
    // The return value tells whether anything was converted. Slot numbers come from the position,
    // counted from 1, and names from the file's base name.
    EXPECT_TRUE(registry_migrate(slots));
    EXPECT_EQ(dump_compact(slots), R"([{"slot": 1, "name": "A", "file": "/p/A.json"}, )"
                                   R"({"slot": 2, "name": "B", "file": "/p/B.json"}])");
    EXPECT_FALSE(registry_migrate(slots));  // already current
    // A list that starts in the old form must be old throughout; an object among the paths is an
    // error.
    Json mixed = parse_json(R"(["/p/A.json", {"file": "x"}])");
    EXPECT_THROW(registry_migrate(mixed), DocumentError);
}

TEST(SlotRegistry, FreeNumberFillsGapsAndComparesNumbersByValue) {
    struct Case {
        const char* slots;
        std::int64_t expected;
    };
    // The answer is the lowest number from 1 up that no entry holds, so 1, 2, 4 gives 3. The
    // number 1.0 occupies slot 1, while the text "1" occupies nothing, and entries without a
    // number are passed over.
    const Case cases[] = {
        {"[]", 1},
        {R"([{"slot": 1}, {"slot": 2}, {"slot": 4}])", 3},
        {R"([{"slot": 2}, {"slot": 3}])", 1},
        {R"([{"slot": 1.0}, {"slot": true}, {"slot": 2}])", 3},
        {R"([{"slot": "1"}, {"name": "no slot"}, "plain"])", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(registry_free_number(parse_json(c.slots)), c.expected) << c.slots;
}

TEST(SlotRegistry, DropPathAndMoveEntryCompareDocumentsNotTexts) {
    ScratchDir dir;
    write_file(dir / "Riff.json", "{}");
    fs::create_symlink(dir / "Riff.json", dir / "Riff-link.json");
    const std::string riff = (dir / "Riff.json").string();

    // One document under other spellings: normalised, relative to the working folder, a link.
    const fs::path relative = fs::relative(dir / "Riff.json");
    // The folder "x" is never created here, so the ".." behind it has to be settled from the text
    // alone. The link, in contrast, can be matched only by asking the file system.
    for (const std::string& other : {(dir / "." / "Riff.json").string(), (dir / "x" / ".." / "Riff.json").string(),
                                     relative.string(), (dir / "Riff-link.json").string()}) {
        EXPECT_TRUE(same_document(riff, other)) << other;
        Json slots = Json::array();
        registry_add(slots, 1, "Riff", other);
        // Lagune.json is not on disk either; dropping by path must leave it alone, since it is a
        // different document and not because it exists.
        registry_add(slots, 2, "Lagune", (dir / "Lagune.json").string());
        registry_drop_path(slots, riff);
        ASSERT_EQ(slots.size(), 1u) << other;
        EXPECT_EQ(slots[0]["name"], "Lagune");
    }
    EXPECT_FALSE(same_document(riff, (dir / "Lagune.json").string()));
    EXPECT_EQ(registry_file_text(relative.string()), riff);

    // The moved entry keeps its place and number; another entry of the new file goes.
    Json slots = Json::array();
    registry_add(slots, 3, "Riff", riff);
    registry_add(slots, 1, "Neu", "/p/Neu.json");
    registry_add(slots, 2, "Malawi", "/p/Malawi.json");
    // False means that no entry holds the old path.
    EXPECT_FALSE(registry_move_entry(slots, "/p/none.json", "Neu", "/p/Neu.json"));
    // Slot 3 takes over the new name and file, and the former slot 1 goes because it already named
    // /p/Neu.json. Otherwise two entries would share one document.
    ASSERT_TRUE(registry_move_entry(slots, riff, "Neu", "/p/Neu.json"));
    EXPECT_EQ(dump_compact(slots), R"([{"slot": 3, "name": "Neu", "file": "/p/Neu.json"}, )"
                                   R"({"slot": 2, "name": "Malawi", "file": "/p/Malawi.json"}])");
    // The result is the index in the array, not the slot number, which is 2 here.
    EXPECT_EQ(registry_find_path(slots, "/p/Malawi.json"), 1u);

    Json with_plain = parse_json(R"([{"file": "/a"}, "plain"])");
    // A plain text in the list throws even though an entry before it matches.
    EXPECT_THROW(registry_drop_path(with_plain, "/a"), DocumentError);
    Json no_file = parse_json(R"([{"name": "x"}, {"file": "/a"}, {"file": "/a"}])");
    // An entry without "file" matches nothing and stays, while both duplicates of "/a" go.
    registry_drop_path(no_file, "/a");
    EXPECT_EQ(dump_compact(no_file), R"([{"name": "x"}])");
}

// A file text keeps the user's own spelling, links and all; only a ".." that climbs out of a
// linked folder goes where the file system leads, so the text names the file that was read.
TEST(SlotRegistry, AFileTextIsTheUsersSpellingAndNamesTheFileThatWasRead) {
    ScratchDir dir;
    // Resolving the scratch folder first leaves "lnk" as the only folder link in the paths, so the
    // expected texts can be compared literally.
    const fs::path root = fs::canonical(dir.path());
    fs::create_directories(root / "real" / "sub");
    write_file(root / "real" / "Tief.json", "the one read");
    write_file(root / "Tief.json", "where the text alone leads");
    fs::create_directory_symlink(root / "real" / "sub", root / "lnk");
    fs::create_symlink(root / "real" / "Tief.json", root / "Tief-link.json");
    // Read as text, this path shortens to root/Tief.json. The file system follows lnk to real/sub
    // first and climbs to real, so it opens root/real/Tief.json. The two files exist to tell these
    // readings apart.
    const std::string through = (root / "lnk" / ".." / "Tief.json").string();

    // In the third row ".." only cancels "x" and never leaves lnk, so the link stays in the text.
    // The last row keeps a linked file's own name.
    const std::pair<fs::path, fs::path> spellings[] = {
        {root / "lnk" / ".." / "Tief.json", root / "real" / "Tief.json"},
        {root / "lnk" / ".." / "Neu.json", root / "real" / "Neu.json"},  // not written yet
        {root / "lnk" / "." / "x" / ".." / "A.json", root / "lnk" / "A.json"},
        {root / "real" / "sub" / ".." / "Tief.json", root / "real" / "Tief.json"},
        {root / "lnk" / "A.json", root / "lnk" / "A.json"},
        {root / "Tief-link.json", root / "Tief-link.json"},
    };
    for (const auto& [given, text] : spellings) EXPECT_EQ(registry_file_text(given.string()), text.string()) << given;

    EXPECT_TRUE(same_document(through, (root / "real" / "Tief.json").string()));
    EXPECT_FALSE(same_document(through, (root / "Tief.json").string()));
    Json slots = Json::array();
    registry_add(slots, 1, "Tief", (root / "Tief.json").string());
    registry_drop_path(slots, through);
    EXPECT_EQ(slots.size(), 1u) << "the other Tief.json keeps its entry";
}

// A slot loaded through a linked folder keeps its entry when the folder moves and the link is
// pointed at its new place; the resolved spelling an earlier version stored still names the
// same document while it is there.
TEST(SlotRegistry, AnEntryThroughALinkedFolderOutlivesTheFoldersMove) {
    ScratchDir dir;
    const fs::path root = fs::canonical(dir.path());
    fs::create_directories(root / "diskA" / "Presets");
    write_file(root / "diskA" / "Presets" / "Riff.json", "{}");
    fs::create_directory_symlink(root / "diskA" / "Presets", root / "Presets");
    const std::string text = registry_file_text((root / "Presets" / "Riff.json").string());
    EXPECT_EQ(text, (root / "Presets" / "Riff.json").string());
    EXPECT_TRUE(same_document(text, (root / "diskA" / "Presets" / "Riff.json").string()));

    fs::create_directories(root / "diskB");
    fs::rename(root / "diskA" / "Presets", root / "diskB" / "Presets");
    // The old link now dangles but still occupies its name, and creating the new one would fail
    // while it is there.
    fs::remove(root / "Presets");
    fs::create_directory_symlink(root / "diskB" / "Presets", root / "Presets");
    Json slots = Json::array();
    registry_add(slots, 1, "Riff", text);
    // The stored text goes through the link and so finds the file on diskB. A stored diskA path
    // would be missing by now.
    EXPECT_TRUE(registry_drop_missing(slots, false).empty());
    EXPECT_EQ(slots.size(), 1u);
}

TEST(SlotRegistry, DropMissingReportsWhyEachEntryWent) {
    ScratchDir dir;
    write_file(dir / "A.json", "{}");
    Json slots = Json::array();
    slots.push_back({{"slot", 1}, {"file", (dir / "A.json").string()}});
    slots.push_back({{"slot", 2}, {"file", (dir / "gone.json").string()}});
    slots.push_back({{"slot", 3}, {"file", ""}});
    slots.push_back({{"slot", 4}});
    slots.push_back("plain");
    // The strict call works on a copy, so the lenient one below starts from all five entries
    // whatever the throw left behind.
    Json copy = slots;
    EXPECT_THROW(registry_drop_missing(copy, false), DocumentError);

    // With true, malformed entries are dropped and reported in list order instead of throwing. An
    // empty "file" and an absent one share the reason NoFile.
    const std::vector<DroppedEntry> dropped = registry_drop_missing(slots, true);
    ASSERT_EQ(dropped.size(), 4u);
    EXPECT_EQ(dropped[0].reason, DroppedEntry::Reason::Missing);
    EXPECT_EQ(dropped[1].reason, DroppedEntry::Reason::NoFile);
    EXPECT_EQ(dropped[2].reason, DroppedEntry::Reason::NoFile);
    EXPECT_EQ(dropped[3].reason, DroppedEntry::Reason::NotObject);
    ASSERT_EQ(slots.size(), 1u);
    registry_renumber(slots);
    EXPECT_EQ(slots[0]["slot"], 1);
}

TEST(SlotRegistry, WriteBackKeepsOnlySlotsInTheDocumentLayout) {
    ScratchDir dir;
    Json registry = parse_json(R"({"extra": true, "slots": [{"slot": 1, "name": "Süß 🐠", "file": "/p/Süß 🐠.json"}]})");
    // Only the slots array is passed on, so "extra" is lost. registry_write_object is the call
    // that keeps the other keys.
    registry_write(dir / "autoload_slots.json", registry_slots(registry));
    EXPECT_EQ(read_file(dir / "autoload_slots.json"),
              "{\n    \"slots\": [\n        {\n            \"slot\": 1,\n            \"name\": \"Süß 🐠\",\n"
              "            \"file\": \"/p/Süß 🐠.json\"\n        }\n    ]\n}");
}

TEST(SlotRegistry, WhatWasReadIsWrittenBackAndATextWithoutJsonFormIsAWriteError) {
    ScratchDir dir;
    struct Case {
        const char* file;
        const char* written;
    };
    const Case cases[] = {
        {R"({"\ud866":[]})", "{\n    \"\xEF\xBF\xBD\": [],\n    \"slots\": []\n}"},
        // A file name's stray byte stays the escape it was read from, in "file" texts only
        // (the older form's plain paths are file texts too).
        {R"({"slots": [{"slot": 1, "name": "x\udce9", "file": "/p/x\udce9.json", "\udce9": ["\udce9"]}]})",
         "{\n    \"slots\": [\n        {\n            \"slot\": 1,\n            \"name\": \"x\xEF\xBF\xBD\",\n"
         "            \"file\": \"/p/x\\udce9.json\",\n            \"\xEF\xBF\xBD\": [\n"
         "                \"\xEF\xBF\xBD\"\n            ]\n        }\n    ]\n}"},
        {R"({"slots": ["/p/x\udce9.json"], "note": "\udce9"})",
         "{\n    \"slots\": [\n        \"/p/x\\udce9.json\"\n    ],\n    \"note\": \"\xEF\xBF\xBD\"\n}"},
    };
    for (const Case& c : cases) {
        write_file(dir / "autoload_slots.json", c.file);
        Json registry = registry_load(dir / "autoload_slots.json");
        // Adds the "slots" array that the first case lacks; the returned array is not needed.
        registry_slots(registry);
        registry_write_object(dir / "autoload_slots.json", registry);
        EXPECT_EQ(read_file(dir / "autoload_slots.json"), c.written) << c.file;
    }
    Json broken = parse_json(R"({"slots": []})");
    // The byte FF can't occur in UTF-8, so this name has no JSON text.
    registry_add(registry_slots(broken), 1, "bad \xff byte", "/p/x.json");
    EXPECT_THROW(registry_write(dir / "autoload_slots.json", registry_slots(broken)), FileWriteError);
    // The failed write leaves the file as the last round of the loop wrote it.
    EXPECT_EQ(read_file(dir / "autoload_slots.json"), cases[2].written);
}

TEST(LastPath, WritesWithoutLineEndAndReadsStripped) {
    ScratchDir dir;
    const fs::path file = dir / "last_path.txt";
    last_path_write(file, "/p/[exec touch x].json");
    EXPECT_EQ(read_file(file), "/p/[exec touch x].json");
    write_file(file, "  /p/Reef.json \n\t ");
    EXPECT_EQ(last_path_read(file), "/p/Reef.json");
    // Nothing but white space reads as no path at all, not as an empty one.
    write_file(file, " \n ");
    EXPECT_EQ(last_path_read(file), std::nullopt);
}
