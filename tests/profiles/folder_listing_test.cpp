/*
 * Runs list_folder and its path helpers against small real folder trees and compares the exact
 * lists and paths that come back. A ScratchDir gives the tests that write files a fresh root, and
 * the expected values are built from that root. The listing tests pass a folder and a fallback,
 * then read the shown folder, its parent and both lists from one result. The helper tests work on
 * plain strings and on one environment variable.
 */
#include "profiles/folder_listing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/tk_fixture.h"

using namespace korvelt;
using korvelt::testing::ScratchDir;
using korvelt::testing::write_file;
namespace fs = std::filesystem;

TEST(FolderListing, HidesDotFoldersKeepsDotFilesAndSortsByCodePoint) {
    ScratchDir dir;
    // A folder named set.json must land among the folders, so the name's ending alone does not
    // make an entry a JSON file.
    for (const char* name : {"Beta", "alpha", "Zeta", ".git", "set.json"}) fs::create_directory(dir / name);
    for (const char* name : {"b.json", "A.JSON", ".hidden.json", "c.txt", "a.json.bak"}) write_file(dir / name, "{}");
    fs::create_directory_symlink(dir / "alpha", dir / "link_to_alpha");
    // The target was never made, so this link belongs in neither list, while the links to a real
    // folder and a real file are listed under their own names.
    fs::create_symlink(dir / "gone.json", dir / "broken.json");
    fs::create_symlink(dir / "b.json", dir / "linked.json");

    const FolderListing l = list_folder(dir.path().string(), "/");
    EXPECT_EQ(l.shown, dir.path().string());
    EXPECT_EQ(l.parent, dir.path().parent_path().string());
    EXPECT_EQ(l.folders, (std::vector<std::string>{"Beta", "Zeta", "alpha", "link_to_alpha", "set.json"}));
    EXPECT_EQ(l.json_files, (std::vector<std::string>{".hidden.json", "A.JSON", "b.json", "linked.json"}));
}

TEST(FolderListing, FallsBackToTheWorkingDirectoryAndListsNothingItCannotRead) {
    ScratchDir dir;
    fs::create_directory(dir / "cwd");
    write_file(dir / "cwd/here.json", "{}");
    write_file(dir / "plain.json", "{}");

    const FolderListing missing = list_folder((dir / "no such folder").string(), dir / "cwd");
    EXPECT_EQ(missing.shown, (dir / "cwd").string());
    EXPECT_EQ(missing.json_files, std::vector<std::string>{"here.json"});

    // A file passes the existence test and shows an empty list, with a way up.
    const FolderListing file = list_folder((dir / "plain.json").string(), dir / "cwd");
    EXPECT_EQ(file.shown, (dir / "plain.json").string());
    EXPECT_TRUE(file.folders.empty() && file.json_files.empty());
    EXPECT_EQ(file.parent, dir.path().string());

    // Root reads a folder whatever its permission bits say, so the locked case would prove nothing
    // there.
    if (geteuid() != 0) {
        fs::create_directory(dir / "locked");
        write_file(dir / "locked/x.json", "{}");
        fs::permissions(dir / "locked", fs::perms::none);
        const FolderListing locked = list_folder((dir / "locked").string(), "/");
        EXPECT_TRUE(locked.json_files.empty());
        EXPECT_EQ(locked.parent, dir.path().string());
    }
}

TEST(FolderListing, TheRootHasNoParent) {
    EXPECT_FALSE(list_folder("/", "/").parent);
    const FolderListing top = list_folder("/tmp", "/");
    EXPECT_EQ(top.parent, "/");
}

TEST(FolderListing, FolderPartAndJoin) {
    struct Case {
        const char* path;
        const char* folder;
    };
    // Just the last slash splits the path: "/a/b/" gives "/a/b", a name without a slash gives an
    // empty folder, and a leading slash is kept, so "/a" gives "/".
    for (const Case& c : {Case{"/a/b", "/a"}, {"/a", "/"}, {"/", "/"}, {"a", ""}, {"a/b", "a"}, {"//x", "//"},
                          {"/a/b/", "/a/b"}})
        EXPECT_EQ(folder_part(c.path), c.folder) << c.path;
    EXPECT_EQ(join_path("/", "x.json"), "/x.json");
    EXPECT_EQ(join_path("/a", "[exec touch x].json"), "/a/[exec touch x].json");
    EXPECT_EQ(join_path("/a/", "b"), "/a/b");
}

TEST(FolderListing, StartFolderIsTheSettingOrTheWorkingDirectory) {
    setenv("KORVELT_TEST_START_DIR", "/some/where", 1);
    EXPECT_EQ(start_folder("KORVELT_TEST_START_DIR"), "/some/where");
    // A variable set to nothing counts as unset, which the preferred-folder cases below rely on.
    setenv("KORVELT_TEST_START_DIR", "", 1);
    EXPECT_EQ(start_folder("KORVELT_TEST_START_DIR"), fs::current_path().string());

    // Unset, a preferred folder wins; it is made when missing, and passed over when it cannot be.
    const ScratchDir dir;
    const fs::path presets = dir / "share" / "json-presets";
    EXPECT_EQ(start_folder("KORVELT_TEST_START_DIR", presets), presets.string());
    EXPECT_TRUE(fs::is_directory(presets));
    write_file(dir / "file", "x");
    // A plain file stands where the parent folder would have to be, so the preferred folder cannot
    // be made.
    EXPECT_EQ(start_folder("KORVELT_TEST_START_DIR", dir / "file" / "json-presets"), fs::current_path().string());
    unsetenv("KORVELT_TEST_START_DIR");
}
