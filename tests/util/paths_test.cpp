/*
 * Checks where the program looks for its own files and where it keeps its data. The folder rules
 * take the environment values, home and working folder as arguments, so those tests need no change
 * to the process's environment. The layout built by make_app_paths is then handed to
 * create_data_folders, which returns its problems as texts, an empty list meaning success.
 */
#include <gtest/gtest.h>

#include "support/tk_fixture.h"
#include "util/paths.h"

using namespace korvelt;
namespace fs = std::filesystem;

TEST(ProgramDirectory, FollowsTheMountThenAppImageThenProgramFile) {
    struct Case {
        const char* invoked;
        std::optional<std::string> appimage;
        const char* cwd;
        const char* expected;
    };
    // A mount folder in the invoked path wins even when an AppImage path is given, and without one
    // the AppImage's own folder is used. An empty AppImage value counts as unset and leaves the
    // program file's folder. Relative paths are resolved against the working folder first:
    // "./usr/bin/app" is recognised as mounted only through /tmp/.mount_X.
    const Case cases[] = {
        {"/tmp/.mount_Ab12Cd/usr/bin/app", "/home/u/Apps/studio.AppImage", "/", "/tmp/.mount_Ab12Cd/usr/bin"},
        {"/opt/studio/app", "/home/u/Apps/studio.AppImage", "/", "/home/u/Apps"},
        {"/opt/studio/app", "Apps/../Apps/studio.AppImage", "/home/u", "/home/u/Apps"},
        {"/opt/studio/app", "", "/", "/prog/bin"},
        {"/opt/studio/app", std::nullopt, "/", "/prog/bin"},
        {"./usr/bin/app", std::nullopt, "/tmp/.mount_X", "/tmp/.mount_X/usr/bin"},
        {"./app", std::nullopt, "/opt/studio", "/prog/bin"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(program_directory(c.invoked, c.appimage, "/prog/bin/korvelt", c.cwd), fs::path(c.expected))
            << c.invoked << " in " << c.cwd;
    }
}

TEST(DataFolders, LayoutFollowsXdgDataHome) {
    EXPECT_EQ(data_base_folder(std::string("/data/xdg"), "/home/u"), fs::path("/data/xdg"));
    EXPECT_EQ(data_base_folder(std::string("/data/xdg/"), "/home/u") / "Korvelt", fs::path("/data/xdg/Korvelt"));
    // Empty means the same as unset. Taken literally, it would make the data path relative to the
    // working folder.
    EXPECT_EQ(data_base_folder(std::string(""), "/home/u"), fs::path("/home/u/.local/share"));
    EXPECT_EQ(data_base_folder(std::nullopt, "/home/u"), fs::path("/home/u/.local/share"));

    AppPaths p = make_app_paths("/prog", "/data/xdg/");
    EXPECT_EQ(p.data_dir, fs::path("/data/xdg/Korvelt"));
    EXPECT_EQ(p.presets_dir, fs::path("/data/xdg/Korvelt/json-presets"));
    EXPECT_EQ(p.autoload_slots_path, fs::path("/data/xdg/Korvelt/autoload_slots.json"));
    EXPECT_EQ(p.last_path_file, fs::path("/data/xdg/Korvelt/last_path.txt"));
    EXPECT_EQ(p.translations_path, fs::path("/prog/translations.json"));
}

TEST(DataFolders, AreCreatedAndAFileInTheWayIsNamedWithoutStoppingTheRest) {
    korvelt::testing::ScratchDir dir;
    AppPaths p = make_app_paths("/prog", dir.path());
    EXPECT_TRUE(create_data_folders(p).empty());
    for (const char* sub : {"json-presets", "archive", "cache", "firmware_cache", "firmware_database"})
        EXPECT_TRUE(fs::is_directory(p.data_dir / sub)) << sub;
    EXPECT_TRUE(create_data_folders(p).empty());  // a second start changes nothing

    korvelt::testing::ScratchDir other;
    AppPaths q = make_app_paths("/prog", other.path());
    // The parent has to exist before a plain file can take the archive folder's place.
    fs::create_directories(q.data_dir);
    korvelt::testing::write_file(q.archive_dir, "not a folder");
    const std::vector<std::string> problems = create_data_folders(q);
    // Fatal on purpose, since the lines below read problems[0].
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("'" + q.archive_dir.string() + "'"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("Not a directory"), std::string::npos) << problems[0];
    for (const fs::path& made : {q.presets_dir, q.cache_dir, q.firmware_cache_dir, q.firmware_database_dir})
        EXPECT_TRUE(fs::is_directory(made)) << made;

    korvelt::testing::ScratchDir third;
    korvelt::testing::write_file(third / "Korvelt", "not a folder");
    // Here the file blocks the parent of all the folders, and the result is one problem, not one
    // for each folder beneath it.
    EXPECT_EQ(create_data_folders(make_app_paths("/prog", third.path())).size(), 1u);
}
