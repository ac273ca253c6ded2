#include "util/safe_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/no_file_growth.h"
#include "support/tk_fixture.h"

namespace korvelt {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::ScratchDir;
using testing::write_file;
using testing::NoFileGrowth;

fs::perms perms_of(const fs::path& p) { return fs::status(p).permissions() & fs::perms::mask; }

// The names in a folder, sorted: a write leaves nothing of its own behind.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(WriteFileAtomic, ReplacesTheTargetWithExactlyTheBytesGiven) {
    ScratchDir dir;
    const fs::path target = dir / "doc.json";
    const std::string bytes("first\0second é", 15);
    write_file_atomic(target, bytes);
    EXPECT_EQ(read_file(target), bytes);
    write_file_atomic(target, "");
    EXPECT_EQ(read_file(target), "");
    write_file_atomic(target, "third");
    EXPECT_EQ(read_file(target), "third");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"doc.json"});
}

TEST(WriteFileAtomic, TheTemporaryFileIsItsOwnAndShortWhateverTheTargetsName) {
    ScratchDir dir;
    // A file of the user's under the name "<target>.tmp" is no temporary file of ours.
    write_file(dir / "doc.json.tmp", "the user's own");
    write_file_atomic(dir / "doc.json", "new");
    EXPECT_EQ(read_file(dir / "doc.json"), "new");
    EXPECT_EQ(read_file(dir / "doc.json.tmp"), "the user's own");

    // A name of 255 bytes, the most a file name can have.
    const std::string longest = std::string(250, 'p') + ".json";
    write_file_atomic(dir / longest, "long");
    EXPECT_EQ(read_file(dir / longest), "long");
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"doc.json", "doc.json.tmp", longest}));
}

TEST(WriteFileAtomic, KeepsTheOldPermissionsUnlessAModeIsGiven) {
    ScratchDir dir;
    const fs::path target = dir / "doc.json";
    write_file(target, "old");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    write_file_atomic(target, "new");
    EXPECT_EQ(perms_of(target), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    write_file_atomic(target, "private", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(perms_of(target), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(read_file(target), "private");
}

struct FailCase {
    const char* what;
    std::function<fs::path(const ScratchDir&)> prepare;  // returns the target to write
    int error;
};

TEST(WriteFileAtomic, FailuresNameTheFileAndReasonAndLeaveNothingBehind) {
    const FailCase cases[] = {
        {"a folder where the file should go",
         [](const ScratchDir& d) {
             fs::create_directory(d / "doc.json");
             write_file(d / "doc.json" / "inside", "kept");
             return d / "doc.json";
         },
         EISDIR},
        {"a missing parent folder", [](const ScratchDir& d) { return d / "missing" / "doc.json"; }, ENOENT},
        {"a regular file used as a folder",
         [](const ScratchDir& d) {
             write_file(d / "plain", "kept");
             return d / "plain" / "doc.json";
         },
         ENOTDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        const fs::path target = c.prepare(dir);
        try {
            write_file_atomic(target, "new content");
            ADD_FAILURE() << "no error";
        } catch (const FileWriteError& e) {
            const std::string message = e.what();
            EXPECT_EQ(e.error_code(), c.error);
            EXPECT_NE(message.find(target.string()), std::string::npos) << message;
            EXPECT_NE(message.find(std::strerror(c.error)), std::string::npos) << message;
        }
        // Nothing but what was there before: no temporary file left behind.
        std::vector<std::string> left = names_in(dir.path());
        for (const std::string& name : left) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    }
}

TEST(WriteFileAtomic, TheOldContentSurvivesAFailedWrite) {
    ScratchDir dir;
    const fs::path target = dir / "registry.json";
    write_file(target, "old content");
    {
        NoFileGrowth full;
        EXPECT_THROW(write_file_atomic(target, "new content"), FileWriteError);
    }
    EXPECT_EQ(read_file(target), "old content");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"registry.json"});
}

TEST(WriteFileAtomic, ALinkStaysALinkAndTheFileItNamesGetsTheContent) {
    ScratchDir dir;
    fs::create_directory(dir / "real");
    write_file(dir / "real" / "doc.json", "old");
    // A relative link to a relative link, and a link to a file that does not exist yet.
    fs::create_symlink("real/doc.json", dir / "hop.json");
    fs::create_symlink("hop.json", dir / "doc.json");
    fs::create_symlink(dir / "real" / "new.json", dir / "dangling.json");

    write_file_atomic(dir / "doc.json", "new");
    write_file_atomic(dir / "dangling.json", "made");

    EXPECT_TRUE(fs::is_symlink(dir / "doc.json"));
    EXPECT_TRUE(fs::is_symlink(dir / "hop.json"));
    EXPECT_EQ(read_file(dir / "real" / "doc.json"), "new");
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.json"));
    EXPECT_EQ(read_file(dir / "real" / "new.json"), "made");
    EXPECT_EQ(names_in(dir / "real"), (std::vector<std::string>{"doc.json", "new.json"}));

    fs::create_symlink("loop_b", dir / "loop_a");
    fs::create_symlink("loop_a", dir / "loop_b");
    EXPECT_THROW(write_file_atomic(dir / "loop_a", "x"), FileWriteError);
}

TEST(ReadTextFile, ReadsAllBytes) {
    ScratchDir dir;
    std::string big(200000, 'x');
    big += std::string("\0\xff end", 6);
    write_file(dir / "big", big);
    EXPECT_EQ(read_text_file(dir / "big"), big);
}

TEST(ReadTextFile, FailuresNameTheFileAndReason) {
    ScratchDir dir;
    fs::create_directory(dir / "folder");
    const std::pair<fs::path, int> cases[] = {{dir / "missing.json", ENOENT}, {dir / "folder", EISDIR}};
    for (const auto& [file, error] : cases) {
        try {
            read_text_file(file);
            ADD_FAILURE() << "no error for " << file;
        } catch (const FileReadError& e) {
            EXPECT_EQ(e.error_code(), error);
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(std::strerror(error)), std::string::npos) << e.what();
        }
    }
}

TEST(ReadTextFile, AnUnreadableFileFails) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    ScratchDir dir;
    write_file(dir / "secret", "x");
    fs::permissions(dir / "secret", fs::perms::none);
    EXPECT_THROW(read_text_file(dir / "secret"), FileReadError);
}

}  // namespace
}  // namespace korvelt
