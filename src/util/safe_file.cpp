#include "util/safe_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>

namespace korvelt {

namespace {

std::string quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

[[noreturn]] void fail_write(const std::filesystem::path& target, int error) {
    throw FileWriteError("cannot write " + quoted(target) + ": " + std::strerror(error), error);
}

[[noreturn]] void fail_read(const std::filesystem::path& file, int error) {
    throw FileReadError("cannot read " + quoted(file) + ": " + std::strerror(error), error);
}

// Closes the descriptor and removes the temporary file unless the write got through.
class TempFile {
public:
    explicit TempFile(std::filesystem::path path) : path_(std::move(path)) {}
    ~TempFile() {
        if (fd >= 0) ::close(fd);
        if (!done) ::unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    // Its content onto the disk, and the descriptor closed; a failure names `report_as`.
    void flush_and_close(const std::filesystem::path& report_as) {
        if (::fsync(fd) != 0) fail_write(report_as, errno);
        if (::close(std::exchange(fd, -1)) != 0) fail_write(report_as, errno);
    }

    int fd = -1;
    bool done = false;

private:
    std::filesystem::path path_;
};

// A descriptor closed when it goes.
struct OpenFile {
    explicit OpenFile(int descriptor) : fd(descriptor) {}
    ~OpenFile() {
        if (fd >= 0) ::close(fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd;
};

// A file open for reading, its status taken, read in pieces; closed when it goes. Throws
// FileReadError.
class FileReader {
public:
    explicit FileReader(std::filesystem::path file) : file_(std::move(file)) {
        fd_ = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) fail_read(file_, errno);
        if (::fstat(fd_, &info_) != 0) {
            const int error = errno;
            ::close(fd_);
            fail_read(file_, error);
        }
    }
    ~FileReader() { ::close(fd_); }
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    const struct stat& info() const { return info_; }
    // The next piece of the content; empty at its end.
    std::string_view next_piece() {
        for (;;) {
            const ssize_t n = ::read(fd_, buffer_, sizeof buffer_);
            if (n >= 0) return {buffer_, static_cast<std::size_t>(n)};
            if (errno != EINTR) fail_read(file_, errno);
        }
    }

private:
    std::filesystem::path file_;
    int fd_ = -1;
    struct stat info_ {};
    char buffer_[65536];
};

void sync_folder(const std::filesystem::path& target) {
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;  // the data is safe already; this only hastens the rename to disk
    ::fsync(fd);
    ::close(fd);
}

// Where a write to `path` has to land: the end of its chain of symbolic links (a link whose
// target is missing gives that missing path), so a link stays a link and the file it names
// gets the new content. A chain that loops fails as the system would open it.
std::filesystem::path final_target(const std::filesystem::path& path) {
    std::filesystem::path current = path;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(current, ec))) return current;
        const std::filesystem::path next = std::filesystem::read_symlink(current, ec);
        if (ec) return current;
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    fail_write(path, ELOOP);
}

// A new temporary file beside `target`, made exclusively under a short name of its own
// (WRITE_TEMPORARY): a long target name still has room, and no
// file of the user's is ever taken for it. Not create_exclusive_file: mkstemps makes the
// file 0600, and a new target takes the usual permissions (0666 less the umask).
std::pair<std::filesystem::path, int> create_temporary_beside(const std::filesystem::path& target,
                                                            const std::filesystem::path& path) {
    static constexpr char LETTERS[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof LETTERS - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name(WRITE_TEMPORARY.prefix);
        for (std::size_t i = 0; i < WRITE_TEMPORARY.random_length; ++i) name += LETTERS[pick(generator)];
        name += WRITE_TEMPORARY.suffix;
        const std::filesystem::path temp = target.parent_path() / name;
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return {temp, fd};
        if (errno != EEXIST) fail_write(path, errno);
    }
    fail_write(path, EEXIST);
}

// Writes all of `content` to `fd`; the OS error number of the write that failed, or 0. A
// short write is followed by another, so a full disk reports itself (ENOSPC) instead of
// passing for a complete write.
int write_all(int fd, std::string_view content) {
    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return 0;
}

// What stands at the end of a target's links before a write.
struct Standing {
    bool missing = true;  // nothing yet: the write makes a new file
    struct stat info {};
};

// A target that is not a regular file and not a character device is refused before anything
// is made: a rename would put a file in the place of a pipe, a socket, a disk or a folder,
// and opening a pipe could hold the write forever.
Standing standing_at(const std::filesystem::path& target, const std::filesystem::path& path) {
    Standing at;
    if (::stat(target.c_str(), &at.info) != 0) return at;  // a missing folder fails at the temporary
    at.missing = false;
    const mode_t kind = at.info.st_mode & S_IFMT;
    if (kind == S_IFREG || kind == S_IFCHR) return at;
    if (kind == S_IFDIR) fail_write(path, EISDIR);
    const char* what = kind == S_IFIFO    ? "a named pipe"
                       : kind == S_IFSOCK ? "a socket"
                       : kind == S_IFBLK  ? "a block device"
                                          : "no file";
    throw FileWriteError("cannot write " + quoted(path) + ": it is " + what + ", not a regular file", EINVAL);
}

// The user's own protection holds as a plain open for writing would: an existing regular
// file this process may not write is refused (EACCES, EROFS ...) before anything is made.
void require_writable(const std::filesystem::path& target, const std::filesystem::path& path) {
    const int probe = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (probe < 0) fail_write(path, errno);
    ::close(probe);
}

// The old owner and group where this process may give them (root, or a group of its own);
// a new file it may not give them to stays its own, which is no failure.
void keep_owner(int fd, const struct stat& old) {
    if (::fchown(fd, old.st_uid, old.st_gid) == 0) return;
    ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
}

// A character device (a null device, a terminal) takes the content as a plain write would.
void write_to_device(const std::filesystem::path& target, const std::filesystem::path& path, std::string_view content) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) fail_write(path, errno);
    const int error = write_all(fd, content);
    if (::close(fd) != 0 && error == 0) fail_write(path, errno);
    if (error) fail_write(path, error);
}

// The name of the copy an in-place write keeps beside the document: the document's own name
// and ".new-" with random characters, cut to fit a file name. It is not a temporary of the
// studio's, so the start-up sweep leaves it for the user.
std::string kept_copy_prefix(const std::filesystem::path& target) {
    static constexpr std::size_t NAME_MAX_BYTES = 255;
    static constexpr std::string_view MARK = ".new-";
    std::string name = target.filename().string();
    std::size_t room = NAME_MAX_BYTES - MARK.size() - EXCLUSIVE_RANDOM_LENGTH;
    if (name.size() > room) {
        while (room > 0 && (static_cast<unsigned char>(name[room]) & 0xC0) == 0x80) --room;  // whole UTF-8 characters
        name.resize(room);
    }
    return name + std::string(MARK);
}

// Writes into the document itself, so every name of it (hard links) and its owner, group and
// mode stay. The whole new content goes to a kept copy beside it first (private, 0600): a
// full disk fails before the document is touched, and a write into it that fails part way
// leaves that copy, named in the error.
void write_in_place(const std::filesystem::path& target, const std::filesystem::path& path, std::string_view content,
                    std::optional<mode_t> bits) {
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    const NewFile made = create_exclusive_file(folder, kept_copy_prefix(target), "");
    TempFile copy(made.path);
    copy.fd = made.fd;
    if (const int error = write_all(copy.fd, content)) fail_write(path, error);
    copy.flush_and_close(path);

    OpenFile document{::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC)};
    if (document.fd < 0) fail_write(path, errno);
    const int fd = document.fd;
    if (bits && ::fchmod(fd, *bits) != 0) fail_write(path, errno);

    copy.done = true;  // from here on the copy may be the only whole one
    const auto fail_keeping_copy = [&](int error) {
        throw FileWriteError("cannot write " + quoted(path) + ": " + std::strerror(error) +
                                 "; the new content is in " + quoted(made.path),
                             error);
    };
    if (const int error = write_all(fd, content)) fail_keeping_copy(error);
    if (::ftruncate(fd, static_cast<off_t>(content.size())) != 0) fail_keeping_copy(errno);
    if (::fsync(fd) != 0) fail_keeping_copy(errno);
    if (::close(std::exchange(document.fd, -1)) != 0) fail_keeping_copy(errno);
    ::unlink(made.path.c_str());
    sync_folder(target);
}

// A rename the folder refuses (a shared folder with the sticky bit) while the file itself
// may be written.
bool rename_refused(int error) { return error == EPERM || error == EACCES; }

}  // namespace

void write_file_atomic(const std::filesystem::path& path, std::string_view content,
                       std::optional<std::filesystem::perms> mode) {
    const std::filesystem::path target = final_target(path);
    const Standing old = standing_at(target, path);
    if (!old.missing && S_ISCHR(old.info.st_mode)) return write_to_device(target, path, content);

    // The mode asked for goes to the document in every road; the old one only to a new file.
    std::optional<mode_t> asked;
    if (mode) asked = static_cast<mode_t>(*mode) & 07777;
    std::optional<mode_t> bits = asked;
    if (!old.missing) {
        require_writable(target, path);
        if (old.info.st_nlink > 1) return write_in_place(target, path, content, asked);
        if (!bits) bits = old.info.st_mode & 07777;
    }

    const auto [temp, fd] = create_temporary_beside(target, path);
    {
        TempFile file(temp);
        file.fd = fd;

        if (!old.missing) keep_owner(fd, old.info);
        // After the owner: a change of owner clears the set-id bits.
        if (bits && ::fchmod(fd, *bits) != 0) fail_write(path, errno);

        if (const int error = write_all(fd, content)) fail_write(path, error);
        file.flush_and_close(path);

        if (::rename(temp.c_str(), target.c_str()) == 0) {
            file.done = true;
            sync_folder(target);
            return;
        }
        const int error = errno;
        if (old.missing || !rename_refused(error)) fail_write(path, error);
    }
    write_in_place(target, path, content, asked);
}

void copy_file_synced(const std::filesystem::path& from, const std::filesystem::path& to) {
    FileReader in(from);
    const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) fail_write(to, errno);
    TempFile copy(to);  // removed again unless the copy got through whole
    copy.fd = fd;
    // The original's mode exactly, not masked by the umask, after its owner and group.
    keep_owner(fd, in.info());
    if (::fchmod(fd, in.info().st_mode & 07777) != 0) fail_write(to, errno);
    for (std::string_view piece = in.next_piece(); !piece.empty(); piece = in.next_piece())
        if (const int error = write_all(fd, piece)) fail_write(to, error);
    copy.flush_and_close(to);
    copy.done = true;
    sync_folder(to);
}

NewFile create_exclusive_file(const std::filesystem::path& folder, std::string_view prefix, std::string_view suffix) {
    std::string name = (folder / (std::string(prefix) + "XXXXXX" + std::string(suffix))).string();
    const int fd = ::mkstemps(name.data(), static_cast<int>(suffix.size()));
    if (fd < 0) {
        const int code = errno;
        throw FileWriteError("cannot create a file in '" + folder.string() + "': " + std::strerror(code), code);
    }
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    return {std::filesystem::path(name), fd};
}

std::error_code make_folder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!ec && !std::filesystem::is_directory(folder, ec)) ec = std::make_error_code(std::errc::not_a_directory);
    return ec;
}

void fail_writes_past_the_size_limit() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

std::filesystem::path temporary_folder() {
    const char* dir = std::getenv("TMPDIR");
    return dir && *dir ? std::filesystem::path(dir) : std::filesystem::path("/tmp");
}

std::string read_text_file(const std::filesystem::path& file) {
    FileReader in(file);
    if (S_ISDIR(in.info().st_mode)) fail_read(file, EISDIR);
    std::string content;
    if (S_ISREG(in.info().st_mode) && in.info().st_size > 0) content.reserve(static_cast<std::size_t>(in.info().st_size));
    for (std::string_view piece = in.next_piece(); !piece.empty(); piece = in.next_piece()) content.append(piece);
    return content;
}

}  // namespace korvelt
