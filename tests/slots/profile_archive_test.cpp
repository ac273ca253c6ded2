// The deletion on disk: registry entries of the profile removed, the rest of the registry
// kept, the first entry's document moved into the archive without overwriting anything.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "slots/profile_archive.h"
#include "support/tk_fixture.h"
#include "util/json_text.h"

using namespace korvelt;
using namespace korvelt::testing;
namespace fs = std::filesystem;

namespace {

struct RegistryFixture {
    ScratchDir dir;
    fs::path registry = dir / "autoload_slots.json";
    fs::path archive = dir / "archive";

    RegistryFixture() { fs::create_directories(archive); }

    fs::path document(const std::string& name, const std::string& text = "{}") {
        fs::create_directories(dir / "presets");
        const fs::path file = dir / "presets" / name;
        write_file(file, text);
        return file;
    }
    Json registry_json() const { return parse_json(read_file(registry)); }
};

}  // namespace

TEST(ProfileArchive, RemovesEveryNamedEntryKeepsTheRestAndMovesTheFirstDocument) {
    RegistryFixture f;
    const fs::path first = f.document("Grüne Höhle.json", "first");
    const fs::path second = f.document("Grüne Höhle (old).json", "second");
    const fs::path other = f.document("Reef.json");
    write_file(f.registry, dump_document(Json{
                               {"version", 2},
                               {"slots",
                                {{{"slot", 1}, {"name", "Reef"}, {"file", other.string()}},
                                 {{"slot", 2}, {"name", "Grüne Höhle"}, {"file", first.string()}},
                                 "/old/plain/path.json",
                                 {{"slot", 4}, {"name", "Grüne Höhle"}, {"file", second.string()}},
                                 {{"slot", 5}, {"name", "grüne höhle"}, {"file", "/x.json"}}}},
                               {"note", "kept"}}));

    const ArchiveOutcome out = unregister_and_archive(f.registry, f.archive, "Grüne Höhle");

    const Json expected = {{"version", 2},
                           {"slots",
                            {{{"slot", 1}, {"name", "Reef"}, {"file", other.string()}},
                             "/old/plain/path.json",
                             {{"slot", 5}, {"name", "grüne höhle"}, {"file", "/x.json"}}}},
                           {"note", "kept"}};
    EXPECT_EQ(read_file(f.registry), dump_document(expected));  // indented, umlauts unescaped
    EXPECT_NE(read_file(f.registry).find("grüne höhle"), std::string::npos);
    ASSERT_TRUE(out.archived);
    EXPECT_EQ(*out.archived, f.archive / "Grüne Höhle.json");
    EXPECT_EQ(read_file(*out.archived), "first");
    EXPECT_FALSE(fs::exists(first));
    EXPECT_EQ(read_file(second), "second");  // only the first entry's document moves
    EXPECT_TRUE(out.log.empty());
}

TEST(ProfileArchive, RewritesWithoutAMatchAndMovesNothingForAMissingOrAbsentDocument) {
    RegistryFixture f;
    write_file(f.registry, R"({"slots": [{"slot": 1, "name": "Gone", "file": "/no/such/file.json"}, {"slot": 2, "name": "Reef"}]})");
    EXPECT_FALSE(unregister_and_archive(f.registry, f.archive, "Gone").archived);
    EXPECT_FALSE(unregister_and_archive(f.registry, f.archive, "Reef").archived);
    EXPECT_EQ(read_file(f.registry), "{\n    \"slots\": []\n}");

    write_file(f.registry, R"({"other": true})");  // no "slots": written back as an empty list
    unregister_and_archive(f.registry, f.archive, "Nobody");
    EXPECT_EQ(f.registry_json(), (Json{{"other", true}, {"slots", Json::array()}}));

    fs::remove(f.registry);  // no registry: nothing is written
    EXPECT_FALSE(unregister_and_archive(f.registry, f.archive, "Reef").archived);
    EXPECT_FALSE(fs::exists(f.registry));
}

TEST(ProfileArchive, AnUnreadableRegistryChangesNothing) {
    RegistryFixture f;
    const fs::path doc = f.document("Reef.json");
    for (const char* text : {"{not json", "[1, 2]", R"({"slots": "x"})"}) {
        const std::string registry = std::string(text);
        write_file(f.registry, registry);
        EXPECT_THROW(unregister_and_archive(f.registry, f.archive, "Reef"), RegistryUnreadable) << text;
        EXPECT_EQ(read_file(f.registry), registry);
        EXPECT_TRUE(fs::exists(doc));
    }
}

TEST(ProfileArchive, OnlyARegularFileMovesAndATakenNameGetsAFreeOne) {
    RegistryFixture f;
    fs::create_directories(f.dir / "a folder.json");
    const fs::path target = f.document("Reef.json", "new");
    fs::create_symlink(target, f.dir / "link.json");
    write_file(f.archive / "Reef.json", "archived earlier");
    write_file(f.archive / "Reef-2.json", "archived earlier too");

    for (const std::string name : {"a folder.json", "link.json"}) {
        write_file(f.registry, dump_document(Json{{"slots", {{{"name", "X"}, {"file", (f.dir / name).string()}}}}}));
        const ArchiveOutcome out = unregister_and_archive(f.registry, f.archive, "X");
        EXPECT_FALSE(out.archived) << name;
        ASSERT_EQ(out.log.size(), 1u) << name;
        EXPECT_EQ(out.log[0].level, "warn");
        EXPECT_NE(out.log[0].text.find(name), std::string::npos);
        EXPECT_TRUE(fs::exists(fs::symlink_status(f.dir / name))) << name;
    }

    write_file(f.registry, dump_document(Json{{"slots", {{{"name", "Reef"}, {"file", target.string()}}}}}));
    const ArchiveOutcome out = unregister_and_archive(f.registry, f.archive, "Reef");
    ASSERT_TRUE(out.archived);
    EXPECT_EQ(*out.archived, f.archive / "Reef-3.json");
    EXPECT_EQ(read_file(f.archive / "Reef.json"), "archived earlier");
    EXPECT_EQ(read_file(f.archive / "Reef-2.json"), "archived earlier too");
    EXPECT_EQ(read_file(f.archive / "Reef-3.json"), "new");
}

TEST(ProfileArchive, AMoveAcrossFileSystemsCopiesThenRemoves) {
    ScratchDir dir;
    const fs::path shm = "/dev/shm";
    std::error_code ec;
    if (!fs::is_directory(shm, ec) || fs::status(shm).permissions() == fs::perms::none) GTEST_SKIP() << "no /dev/shm";
    const fs::path source = shm / ("korvelt-move-" + std::to_string(::getpid()) + ".json");
    write_file(source, "moved");
    struct stat a{}, b{};
    ::stat(source.c_str(), &a);
    ::stat(dir.path().c_str(), &b);
    if (a.st_dev == b.st_dev) {
        fs::remove(source);
        GTEST_SKIP() << "/dev/shm is on the scratch area's file system";
    }
    move_file(source, dir / "moved.json");
    EXPECT_EQ(read_file(dir / "moved.json"), "moved");
    EXPECT_FALSE(fs::exists(source));
}
