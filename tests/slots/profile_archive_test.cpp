// The deletion on disk: registry entries of the profile removed, the rest of the registry
// kept, the first entry's document moved into the archive without overwriting anything.

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <functional>
#include <optional>

#include "slots/profile_archive.h"
#include "support/no_file_growth.h"
#include "support/own_namespace.h"
#include "support/tk_fixture.h"
#include "util/json_text.h"

using namespace korvelt;
using namespace korvelt::testing;
namespace fs = std::filesystem;

namespace {

// The members are built in the order they are declared, so dir has to stand before the two paths
// derived from it. The archive folder exists from the start, but the registry does not: each test
// writes the text it needs.
struct RegistryFixture {
    ScratchDir dir;
    fs::path registry = dir / "autoload_slots.json";
    fs::path archive = dir / "archive";
    std::optional<NoFileGrowth> full_disk;  // while set, no file takes a byte more

    RegistryFixture() { fs::create_directories(archive); }

    // Writes a document into a folder apart from the archive and returns its path, which is the
    // string a registry entry has to carry in "file" to match.
    fs::path document(const std::string& name, const std::string& text = "{}") {
        fs::create_directories(dir / "presets");
        const fs::path file = dir / "presets" / name;
        write_file(file, text);
        return file;
    }
    Json registry_json() const { return parse_json(read_file(registry)); }
};

}  // namespace

TEST(ProfileArchive, MovesTheSlotsOwnDocumentAndRemovesEveryEntryNamingItNeverByName) {
    RegistryFixture f;
    const fs::path doc = f.document("Grüne Höhle.json", "mine");
    const fs::path namesake = f.document("Lagune.json", "the saved Lagune");
    // Two entries name the document under different profile names, one entry names another file,
    // and one is a bare string. What counts is the "file" value: slots 2 and 4 go, while the
    // string entry, "version" and "note" have to survive the rewrite.
    write_file(f.registry, dump_document(Json{
                               {"version", 2},
                               {"slots",
                                {{{"slot", 1}, {"name", "Lagune"}, {"file", namesake.string()}},
                                 {{"slot", 2}, {"name", "Imported under another name"}, {"file", doc.string()}},
                                 "/old/plain/path.json",
                                 {{"slot", 4}, {"name", "Twice"}, {"file", doc.string()}}}},
                               {"note", "kept"}}));

    const ArchiveOutcome out = unregister_and_archive(f.registry, f.archive, doc.string());

    const Json expected = {{"version", 2},
                           {"slots",
                            {{{"slot", 1}, {"name", "Lagune"}, {"file", namesake.string()}}, "/old/plain/path.json"}},
                           {"note", "kept"}};
    // The comparison is on the text and not on the parsed value, so a change of indentation or of
    // escaping shows up as well.
    EXPECT_EQ(read_file(f.registry), dump_document(expected));  // indented, umlauts unescaped
    ASSERT_TRUE(out.archived);
    EXPECT_EQ(*out.archived, f.archive / "Grüne Höhle.json");
    EXPECT_EQ(read_file(*out.archived), "mine");
    EXPECT_FALSE(fs::exists(doc));
    EXPECT_EQ(read_file(namesake), "the saved Lagune");
    EXPECT_TRUE(out.log.empty());
}

TEST(ProfileArchive, AMissingDocumentMovesNothingAndWithoutARegistryNoneIsWritten) {
    RegistryFixture f;
    // The second entry has no "file" at all. It must be kept, so a missing key may not count as a
    // match or raise an error.
    write_file(f.registry, R"({"slots": [{"slot": 1, "name": "Gone", "file": "/no/such/file.json"}, {"slot": 2, "name": "Reef"}]})");
    // The entry goes even though its file does not exist; an empty archived is how the caller
    // learns that nothing was moved.
    EXPECT_FALSE(unregister_and_archive(f.registry, f.archive, "/no/such/file.json").archived);
    EXPECT_EQ(f.registry_json(), (Json{{"slots", {{{"slot", 2}, {"name", "Reef"}}}}}));

    write_file(f.registry, R"({"other": true})");  // no "slots": written back as an empty list
    unregister_and_archive(f.registry, f.archive, "/no/such/file.json");
    EXPECT_EQ(f.registry_json(), (Json{{"other", true}, {"slots", Json::array()}}));

    fs::remove(f.registry);  // no registry: the document still moves, nothing is written
    const fs::path doc = f.document("Reef.json");
    EXPECT_TRUE(unregister_and_archive(f.registry, f.archive, doc.string()).archived);
    EXPECT_FALSE(fs::exists(f.registry));
}

// Each case breaks one stage of the deletion and then compares both files with their text from
// before. The stages have to be ordered or undone so that no failure leaves a document moved while
// its entry stays, or the other way round.
TEST(ProfileArchive, AFailureAnywhereLeavesTheDocumentAndTheRegistryAsTheyWere) {
    struct Case {
        const char* what;
        const char* registry;                   // the registry's text
        std::function<void(RegistryFixture&)> break_it;
        bool registry_unreadable;
        const char* reason;                     // in what()
    };
    // The first three registries fail while being read and must raise RegistryUnreadable. The last
    // two are readable and fail later, in the archive folder or in writing the registry, and must
    // raise ArchiveFailed with the given reason in its message.
    const Case cases[] = {
        {"no JSON", "{not json", [](RegistryFixture&) {}, true, ""},
        {"no object", "[1, 2]", [](RegistryFixture&) {}, true, ""},
        {"slots no list", R"({"slots": "x"})", [](RegistryFixture&) {}, true, ""},
        {"the archive is a plain file", R"({"slots": []})",
         [](RegistryFixture& f) {
             // With a plain file where the folder was, a path below it cannot be used, which the
             // system reports as "Not a directory".
             fs::remove(f.archive);
             write_file(f.archive, "in the way");
         },
         false, "Not a directory"},
        {"the registry cannot be replaced", R"({"slots": []})",
         [](RegistryFixture& f) { f.full_disk.emplace(); },
         false, "autoload_slots.json"},
    };
    for (const Case& c : cases) {
        RegistryFixture f;
        const fs::path doc = f.document("Reef.json", "kept");
        write_file(f.registry, c.registry);
        c.break_it(f);
        try {
            unregister_and_archive(f.registry, f.archive, doc.string());
            // ADD_FAILURE does not leave the test, so the checks on the two files below still run
            // for this case.
            ADD_FAILURE() << c.what << ": no failure";
        } catch (const RegistryUnreadable&) {
            EXPECT_TRUE(c.registry_unreadable) << c.what;
        } catch (const ArchiveFailed& e) {
            EXPECT_FALSE(c.registry_unreadable) << c.what;
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.what << ": " << e.what();
        }
        // The growth limit is lifted as soon as the outcome is known, so that it covers the
        // deletion alone.
        f.full_disk.reset();
        EXPECT_EQ(read_file(f.registry), c.registry) << c.what;
        EXPECT_EQ(read_file(doc), "kept") << c.what;
    }
}

TEST(ProfileArchive, OnlyARegularFileMovesAndATakenNameGetsAFreeOne) {
    RegistryFixture f;
    fs::create_directories(f.dir / "a folder.json");
    const fs::path target = f.document("Reef.json", "new");
    // The link points at a regular file, so a check that follows links would accept it. The link
    // itself must be looked at and left where it is.
    fs::create_symlink(target, f.dir / "link.json");
    write_file(f.archive / "Reef.json", "archived earlier");
    write_file(f.archive / "Reef-2.json", "archived earlier too");

    for (const std::string name : {"a folder.json", "link.json"}) {
        // The registry is rewritten in each round because the previous call has already taken its
        // entry out.
        write_file(f.registry, dump_document(Json{{"slots", {{{"name", "X"}, {"file", (f.dir / name).string()}}}}}));
        const ArchiveOutcome out = unregister_and_archive(f.registry, f.archive, (f.dir / name).string());
        EXPECT_FALSE(out.archived) << name;
        // Leaving something in place is no error here: the call returns normally and reports it
        // with a single warning that names the file.
        ASSERT_EQ(out.log.size(), 1u) << name;
        EXPECT_EQ(out.log[0].level, "warn");
        EXPECT_NE(out.log[0].text.find(name), std::string::npos);
        // symlink_status looks at the link itself, so this would notice a link that was moved away
        // even though its target is still there.
        EXPECT_TRUE(fs::exists(fs::symlink_status(f.dir / name))) << name;
    }

    write_file(f.registry, dump_document(Json{{"slots", {{{"name", "Reef"}, {"file", target.string()}}}}}));
    const ArchiveOutcome out = unregister_and_archive(f.registry, f.archive, target.string());
    ASSERT_TRUE(out.archived);
    // Reef.json and Reef-2.json are both taken, so the count goes on to 3. The two earlier files
    // are read back below to show that neither was replaced.
    EXPECT_EQ(*out.archived, f.archive / "Reef-3.json");
    EXPECT_EQ(read_file(f.archive / "Reef.json"), "archived earlier");
    EXPECT_EQ(read_file(f.archive / "Reef-2.json"), "archived earlier too");
    EXPECT_EQ(read_file(f.archive / "Reef-3.json"), "new");
}

TEST(ProfileArchive, AMoveAcrossFileSystemsCopiesThenRemoves) {
    ScratchDir dir;
    const fs::path shm = "/dev/shm";
    std::error_code ec;
    // A /dev/shm that is absent or has no permissions at all gives no second file system to move
    // from, so the test is skipped and does not fail.
    if (!fs::is_directory(shm, ec) || fs::status(shm).permissions() == fs::perms::none) GTEST_SKIP() << "no /dev/shm";
    // The process id keeps runs going on at the same time from using the same file in this shared
    // folder.
    const fs::path source = shm / ("korvelt-move-" + std::to_string(::getpid()) + ".json");
    write_file(source, "moved");
    struct stat a{}, b{};
    ::stat(source.c_str(), &a);
    ::stat(dir.path().c_str(), &b);
    // A plain rename works within one device, so with equal device numbers the copying path would
    // not be exercised. The source is removed first because GTEST_SKIP returns from the test.
    if (a.st_dev == b.st_dev) {
        fs::remove(source);
        GTEST_SKIP() << "/dev/shm is on the scratch area's file system";
    }
    move_file(source, dir / "moved.json");
    EXPECT_EQ(read_file(dir / "moved.json"), "moved");
    EXPECT_FALSE(fs::exists(source));
}

// An archive on a disk too small for the document: the move says why, the document and its
// entry stay, and the archive holds no part of a copy.
TEST(ProfileArchive, AFullArchiveDiskNamesTheCauseAndKeepsTheDocument) {
    // The mount call needs privileges and changes what a process sees of the file system, so the
    // body runs only where inside_own_mounts() allows it.
    if (!inside_own_mounts()) return;
    RegistryFixture f;
    // The small tmpfs does two things: as another file system it rules out a plain rename, and its
    // 64 KiB cannot take the 512 KiB document, so the copy breaks off partway.
    ASSERT_EQ(::mount("tmpfs", f.archive.c_str(), "tmpfs", 0, "size=64k"), 0) << std::strerror(errno);
    const fs::path doc = f.document("Gross.json", std::string(512 * 1024, 'x'));
    const Json registry{{"slots", {{{"slot", 1}, {"name", "Gross"}, {"file", doc.string()}}}}};
    write_file(f.registry, dump_document(registry));
    try {
        unregister_and_archive(f.registry, f.archive, doc.string());
        ADD_FAILURE() << "no error";
    } catch (const ArchiveFailed& e) {
        EXPECT_NE(std::string(e.what()).find("No space left on device"), std::string::npos) << e.what();
    }
    EXPECT_EQ(read_file(doc).size(), 512u * 1024);
    EXPECT_EQ(f.registry_json(), registry);
    // This has to be checked before the unmount, because afterwards the path shows the folder
    // underneath and not the tmpfs that received the partial copy.
    EXPECT_TRUE(fs::is_empty(f.archive));
    ::umount(f.archive.c_str());
}

TEST(ProfileArchive, ADocumentWhoseFolderWillNotLetItGoStaysAndOnlyItsEntryGoes) {
    if (!inside_own_mounts()) return;
    RegistryFixture f;
    // A shared collection the studio can read but not change: a read-only view of its folder.
    const fs::path doc = f.document("Geteilt.json", "shared");
    const fs::path shared = doc.parent_path();
    // Two calls are needed: the first binds the folder onto itself, and the kernel ignores the
    // read-only flag on a fresh bind, so the second remounts that bind read-only. The document
    // must be written before this.
    ASSERT_EQ(::mount(shared.c_str(), shared.c_str(), nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
    ASSERT_EQ(::mount(nullptr, shared.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);
    write_file(f.registry, dump_document(Json{{"slots", {{{"slot", 1}, {"name", "Geteilt"}, {"file", doc.string()}}}}}));

    // The second round starts without the entry, which the first has removed. It must end with the
    // same warning, and a copy left over from either round would show in the archive check at the
    // end.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const ArchiveOutcome out = unregister_and_archive(f.registry, f.archive, doc.string());
        EXPECT_FALSE(out.archived);
        ASSERT_EQ(out.log.size(), 1u);
        EXPECT_EQ(out.log[0].level, "warn");
        EXPECT_EQ(out.log[0].text, "⚠️ '" + doc.string() + "' cannot leave its folder (Read-only file system) and stays where it is.");
    }
    EXPECT_EQ(read_file(doc), "shared");
    // The entry goes although the document stays, so the profile is unregistered even when its
    // file cannot be moved.
    EXPECT_EQ(f.registry_json(), (Json{{"slots", Json::array()}}));
    // The copy the move across mounts made is gone again: the archive holds nothing.
    EXPECT_TRUE(fs::is_empty(f.archive));
    ::umount(shared.c_str());
}
