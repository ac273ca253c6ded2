#include "util/safe_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/child_run.h"
#include "support/no_file_growth.h"
#include "support/tk_fixture.h"

namespace korvelt {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::ScratchDir;
using testing::write_file;
using testing::NoFileGrowth;
using testing::in_child;
using testing::ORDINARY_UID;
using testing::SharedScratch;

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

// What a write of `target` threw, as "errno <n>", or "" when it went through.
std::string write_outcome(const fs::path& target, const std::string& content) {
    try {
        write_file_atomic(target, content);
        return "";
    } catch (const FileWriteError& e) {
        return "errno " + std::to_string(e.error_code());
    }
}

std::string stray_temporaries(const fs::path& folder) {
    std::string found;
    for (const std::string& name : names_in(folder))
        if (is_temporary_name(name, WRITE_TEMPORARY)) found += name + " ";
    return found;
}

// As a user, a file they made read-only is refused as a plain open for writing would refuse
// it, also through a link; a file they may write is replaced. Nothing is left behind.
TEST(WriteFileAtomic, AFileTheUserMayNotWriteIsNotReplaced) {
    SharedScratch dir;
    const std::optional<std::string> problems = in_child(
        [&]() -> std::string {
            std::string problems;
            auto expect = [&](const std::string& what, bool ok) {
                if (!ok) problems += what + "; ";
            };
            write_file(dir / "locked.json", "mine");
            ::chmod((dir / "locked.json").c_str(), 0444);
            fs::create_symlink("locked.json", dir / "link.json");
            write_file(dir / "open.json", "old");
            for (const char* name : {"locked.json", "link.json"})
                expect(std::string(name) + " refused with EACCES",
                       write_outcome(dir / name, "replaced") == "errno " + std::to_string(EACCES));
            expect("locked.json unchanged", read_file(dir / "locked.json") == "mine");
            expect("locked.json still read-only", perms_of(dir / "locked.json") == fs::perms(0444));
            expect("open.json replaced", write_outcome(dir / "open.json", "new") == "" &&
                                             read_file(dir / "open.json") == "new");
            expect("nothing left behind", stray_temporaries(dir.path()).empty());
            return problems;
        },
        true, dir.path());
    if (!problems) GTEST_SKIP() << "no ordinary user that reaches the scratch folder here";
    EXPECT_EQ(*problems, "");
}

// The replaced file keeps its owner and group where the writer may give them (root); where
// it may not, the write still goes through and the file is the writer's.
TEST(WriteFileAtomic, AReplacedFileKeepsItsOwnerAndGroupWherePossible) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    SharedScratch dir;
    write_file(dir / "theirs.json", "old");
    if (::chown((dir / "theirs.json").c_str(), ORDINARY_UID, ORDINARY_UID) != 0) GTEST_SKIP() << "no such user here";
    ::chmod((dir / "theirs.json").c_str(), 0640);
    write_file_atomic(dir / "theirs.json", "new");
    struct stat info {};
    ASSERT_EQ(::stat((dir / "theirs.json").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, ORDINARY_UID);
    EXPECT_EQ(info.st_gid, ORDINARY_UID);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(read_file(dir / "theirs.json"), "new");

    write_file(dir / "roots.json", "old");
    ::chmod((dir / "roots.json").c_str(), 0666);
    const std::optional<std::string> as_user = in_child(
        [&]() -> std::string {
            const std::string outcome = write_outcome(dir / "roots.json", "by the user");
            struct stat now {};
            ::stat((dir / "roots.json").c_str(), &now);
            if (!outcome.empty()) return "the write failed: " + outcome;
            return now.st_uid == ORDINARY_UID ? "" : "owner " + std::to_string(now.st_uid);
        },
        true, dir.path());
    if (!as_user) GTEST_SKIP() << "no ordinary user that reaches the scratch folder here";
    EXPECT_EQ(*as_user, "");
    EXPECT_EQ(read_file(dir / "roots.json"), "by the user");
}

// Past the process's file-size limit a write fails with EFBIG, keeping the old file, and the
// process lives on (without the studio's set-up, SIGXFSZ would end it).
TEST(WriteFileAtomic, AWritePastTheFileSizeLimitFailsAndTheProcessLivesOn) {
    ScratchDir dir;
    write_file(dir / "doc.json", "old");
    const std::optional<std::string> problems = in_child(
        [&]() -> std::string {
            fail_writes_past_the_size_limit();
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 16;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            const std::string outcome = write_outcome(dir / "doc.json", std::string(1000, 'x'));
            if (outcome != "errno " + std::to_string(EFBIG)) return "outcome: '" + outcome + "'";
            return stray_temporaries(dir.path());
        },
        false);
    ASSERT_TRUE(problems);
    EXPECT_EQ(*problems, "");
    EXPECT_EQ(read_file(dir / "doc.json"), "old");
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
