#include "util/safe_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/child_run.h"
#include "support/no_file_growth.h"
#include "support/own_namespace.h"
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
using testing::inside_own_mounts;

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

// The kind of what stands at a path, not following a link there.
std::string kind_at(const fs::path& p) {
    struct stat info {};
    if (::lstat(p.c_str(), &info) != 0) return "nothing";
    switch (info.st_mode & S_IFMT) {
        case S_IFREG: return "file";
        case S_IFIFO: return "pipe";
        case S_IFSOCK: return "socket";
        case S_IFBLK: return "block device";
        case S_IFCHR: return "character device";
        case S_IFLNK: return "link";
        default: return "other";
    }
}

// A character device of the test's own where root may make one (a null device: 1,3), else
// the system's null device, which no one else may replace.
std::optional<fs::path> null_device(const ScratchDir& dir) {
    if (::geteuid() != 0) return fs::path("/dev/null");
    const fs::path own = dir / "null";
    if (::mknod(own.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) return std::nullopt;
    const int usable = ::open(own.c_str(), O_WRONLY | O_CLOEXEC);  // not on a folder mounted nodev
    if (usable < 0) return std::nullopt;
    ::close(usable);
    return own;
}

// What is not a regular file keeps its place: a character device reached through a link is
// written as a plain write would (a null device swallows it); a pipe, a socket or a block
// device is refused without blocking and stays as it was.
TEST(WriteFileAtomic, WhatIsNoRegularFileStaysWhatItWas) {
    struct Case {
        const char* what;
        std::function<bool(const ScratchDir&, const fs::path&)> make;  // false: cannot be made here
        std::string kind;
        std::string refusal;  // empty: the write goes through
    };
    const Case cases[] = {
        {"a named pipe", [](const ScratchDir&, const fs::path& p) { return ::mkfifo(p.c_str(), 0666) == 0; }, "pipe",
         "it is a named pipe, not a regular file"},
        {"a socket",
         [](const ScratchDir&, const fs::path& p) {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::snprintf(address.sun_path, sizeof address.sun_path, "%s", p.c_str());
             const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
             ::close(fd);
             return bound;
         },
         "socket", "it is a socket, not a regular file"},
        {"a block device",
         [](const ScratchDir&, const fs::path& p) { return ::mknod(p.c_str(), S_IFBLK | 0600, makedev(7, 200)) == 0; },
         "block device", "it is a block device, not a regular file"},
        {"a link to a null device",
         [](const ScratchDir& d, const fs::path& p) {
             const std::optional<fs::path> device = null_device(d);
             if (device) fs::create_symlink(*device, p);
             return device.has_value();
         },
         "link", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        const fs::path target = dir / "autosave.json";
        if (!c.make(dir, target)) continue;  // root's device nodes, where this system lets one be made
        try {
            write_file_atomic(target, "the autosave");
            EXPECT_EQ(c.refusal, "") << "written";
        } catch (const FileWriteError& e) {
            EXPECT_EQ(std::string(e.what()), "cannot write '" + target.string() + "': " + c.refusal);
        }
        EXPECT_EQ(kind_at(target), c.kind);
        if (c.kind == "link") {
            EXPECT_EQ(kind_at(fs::read_symlink(target)), "character device");
        }
        EXPECT_EQ(stray_temporaries(dir.path()), "");
    }
}

// A document with a second name (a hard link) is written into, so both names show the new
// content and keep their mode; a disk that takes no new data fails before the document is
// touched.
TEST(WriteFileAtomic, ADocumentWithTwoNamesKeepsBoth) {
    ScratchDir dir;
    write_file(dir / "Riff.json", "old");
    ::chmod((dir / "Riff.json").c_str(), 0640);
    fs::create_hard_link(dir / "Riff.json", dir / "Riff-kopie.json");
    write_file_atomic(dir / "Riff.json", "the new, longer content");
    write_file_atomic(dir / "Riff-kopie.json", "short");
    for (const char* name : {"Riff.json", "Riff-kopie.json"}) {
        EXPECT_EQ(read_file(dir / name), "short") << name;
        EXPECT_EQ(fs::hard_link_count(dir / name), 2u) << name;
        EXPECT_EQ(perms_of(dir / name), fs::perms(0640)) << name;
    }
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"Riff-kopie.json", "Riff.json"}));

    {
        NoFileGrowth full;
        EXPECT_THROW(write_file_atomic(dir / "Riff.json", "never written"), FileWriteError);
    }
    EXPECT_EQ(read_file(dir / "Riff-kopie.json"), "short");
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"Riff-kopie.json", "Riff.json"}));
}

// A write into the document that fails part way (the disk fills while it grows) leaves the
// whole new content in the copy the error names, which the start-up sweep leaves alone.
TEST(WriteFileAtomic, AFailedWriteIntoTheDocumentKeepsTheWholeCopyAndNamesIt) {
    if (!inside_own_mounts()) return;
    ScratchDir dir;
    const fs::path disk = dir / "disk";
    fs::create_directory(disk);
    ASSERT_EQ(::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k"), 0) << std::strerror(errno);
    write_file(disk / "Riff.json", "old");
    fs::create_hard_link(disk / "Riff.json", disk / "Riff-kopie.json");
    const std::string content(40000, 'n');  // fits once, not twice
    std::string message;
    try {
        write_file_atomic(disk / "Riff.json", content);
        ADD_FAILURE() << "no error";
    } catch (const FileWriteError& e) {
        message = e.what();
        EXPECT_EQ(e.error_code(), ENOSPC);
    }
    std::vector<std::string> names = names_in(disk);
    ASSERT_EQ(names.size(), 3u);
    const std::string copy = names[2];
    EXPECT_EQ(copy.rfind("Riff.json.new-", 0), 0u) << copy;
    EXPECT_NE(message.find("the new content is in '" + (disk / copy).string() + "'"), std::string::npos) << message;
    EXPECT_EQ(read_file(disk / copy), content);
    remove_stale_temporaries(disk, {WRITE_TEMPORARY}, std::chrono::seconds(-60), false);
    EXPECT_TRUE(fs::exists(disk / copy));
    ::umount(disk.c_str());
}

// In a group's shared folder with the sticky bit the folder refuses a member the rename over
// another's file; a file the member may write is written in place (its owner stays), one
// they may not write stays refused.
TEST(WriteFileAtomic, ASharedFolderThatRefusesTheRenameStillTakesAWritableFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may make a folder of another user's group";
    SharedScratch scratch;
    const std::string shared = scratch / "shared";
    fs::create_directory(shared);
    const auto own = [&](const std::string& p, mode_t mode) {
        return ::chown(p.c_str(), 0, ORDINARY_UID) == 0 && ::chmod(p.c_str(), mode) == 0;
    };
    write_file(shared + "/Riff.json", "old");
    write_file(shared + "/Lagune.json", "theirs");
    if (!own(shared, 01775) || !own(shared + "/Riff.json", 0664) || !own(shared + "/Lagune.json", 0644))
        GTEST_SKIP() << "no such group here";
    const std::optional<std::string> problems = in_child(
        [&]() -> std::string {
            std::string problems;
            const std::string written = write_outcome(shared + "/Riff.json", "by a member");
            if (!written.empty()) problems += "Riff.json: " + written + "; ";
            if (write_outcome(shared + "/Lagune.json", "x") != "errno " + std::to_string(EACCES))
                problems += "Lagune.json not refused; ";
            return problems + stray_temporaries(shared);
        },
        true, shared);
    if (!problems) GTEST_SKIP() << "no ordinary user that reaches the scratch folder here";
    EXPECT_EQ(*problems, "");
    EXPECT_EQ(read_file(shared + "/Riff.json"), "by a member");
    EXPECT_EQ(read_file(shared + "/Lagune.json"), "theirs");
    struct stat info {};
    ASSERT_EQ(::stat((shared + "/Riff.json").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 0u);
    EXPECT_EQ(info.st_mode & 07777, 0664u);
    EXPECT_EQ(names_in(shared), (std::vector<std::string>{"Lagune.json", "Riff.json"}));
}

// A copy has its original's mode whatever the umask, and its owner and group where the
// copier may give them.
TEST(CopyFileSynced, TheCopyKeepsItsOriginalsModeAndOwner) {
    ScratchDir dir;
    const mode_t old_mask = ::umask(022);
    for (const mode_t mode : {0664u, 0666u, 0600u}) {
        SCOPED_TRACE(mode);
        const fs::path from = dir / ("from-" + std::to_string(mode));
        const fs::path to = dir / ("to-" + std::to_string(mode));
        write_file(from, "content");
        ::chmod(from.c_str(), mode);
        copy_file_synced(from, to);
        EXPECT_EQ(read_file(to), "content");
        EXPECT_EQ(perms_of(to), fs::perms(mode));
    }
    ::umask(old_mask);
    write_file(dir / "nobodys", "theirs");
    if (::geteuid() == 0 && ::chown((dir / "nobodys").c_str(), ORDINARY_UID, ORDINARY_UID) == 0) {
        copy_file_synced(dir / "nobodys", dir / "theirs");
        struct stat info {};
        ASSERT_EQ(::stat((dir / "theirs").c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, ORDINARY_UID);
        EXPECT_EQ(info.st_gid, ORDINARY_UID);
    }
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
