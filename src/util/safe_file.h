#pragma once
// The one way files are written and read whole. A write goes to a new temporary file of
// its own in the same folder, is flushed to the disk and renamed over the target, so a crash
// or a full disk never leaves half a file: the target holds either the old or the new content.
// Where a rename would change what stands at the path, the file is written in place instead
// (write_file_atomic tells when).

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "util/stale_temporaries.h"

namespace korvelt {

// Carries the OS error number (errno) for callers that tell the causes apart.
class FileError : public std::runtime_error {
public:
    FileError(const std::string& message, int error_code) : std::runtime_error(message), code_(error_code) {}
    int error_code() const { return code_; }

private:
    int code_;
};

// "cannot write '<target>': <OS reason>". The old target is untouched and no temporary
// file is left behind.
class FileWriteError : public FileError {
public:
    using FileError::FileError;
};

// "cannot read '<file>': <OS reason>" (a missing file, a folder, no permission).
class FileReadError : public FileError {
public:
    using FileError::FileError;
};

// The temporary file a write makes beside its target: ".kv-" + eight random characters + ".tmp".
inline constexpr TemporaryName WRITE_TEMPORARY{".kv-", 8, ".tmp"};

// Replaces target with content (bytes as given, nothing added). The new file keeps the
// permissions, owner and group of the file it replaces; a new file gets the usual ones (0666
// less the umask). `mode` sets the permissions exactly instead (0600 for a file holding
// private data). A target that is a symbolic link stays one: the file at the end of its links
// gets the content.
// What stands at the path stays what it was: a character device (a null device) is written
// as a plain write would; a pipe, socket, block device or folder is refused (FileWriteError)
// untouched. A file with more than one name (hard links), or one whose folder refuses the
// rename (a shared folder with the sticky bit), is written in place, so every name shows the
// new content; that write first puts the whole content into "<name>.new-XXXXXX" beside it,
// which stays, named in the error, when the write into the file fails part way.
void write_file_atomic(const std::filesystem::path& target, std::string_view content,
                       std::optional<std::filesystem::perms> mode = std::nullopt);

// Copies the regular file `from` to the new file `to` (never over an existing one) with its
// permissions (not masked by the umask), and its owner and group where this process may give
// them, and flushes the copy and its folder to the disk before returning, so the
// original may go. Throws FileReadError or FileWriteError with the real cause (ENOSPC for a
// full disk); a failed copy leaves nothing at `to`.
void copy_file_synced(const std::filesystem::path& from, const std::filesystem::path& to);

// A new, empty file made exclusively in `folder`, named prefix + EXCLUSIVE_RANDOM_LENGTH
// random characters + suffix, its descriptor open for writing (the caller closes it). Throws FileWriteError
// ("cannot create a file in '<folder>': <OS reason>").
inline constexpr std::size_t EXCLUSIVE_RANDOM_LENGTH = 6;
struct NewFile {
    std::filesystem::path path;
    int fd = -1;
};
NewFile create_exclusive_file(const std::filesystem::path& folder, std::string_view prefix, std::string_view suffix);

// A write past the process's file-size limit fails with EFBIG, as any other failed write,
// instead of ending the whole process by SIGXFSZ. Called once at start.
void fail_writes_past_the_size_limit();

// TMPDIR when it is set and not empty, else /tmp.
std::filesystem::path temporary_folder();

// Makes `folder` with any missing parents. The error when it cannot be made, or when
// something that is no folder stands in its place; empty when the folder is there.
std::error_code make_folder(const std::filesystem::path& folder);

// The whole content of a regular file, bytes as they are.
std::string read_text_file(const std::filesystem::path& file);

}  // namespace korvelt
