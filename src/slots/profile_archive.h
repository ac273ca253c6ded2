#pragma once
// What deleting a profile slot does on disk: its entries leave the slot registry and its
// registered document moves into the archive folder, so no document is erased.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "documents/document_outcome.h"

namespace korvelt {

// The registry file exists but cannot be read as a registry; what() gives the reason.
class RegistryUnreadable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ArchiveOutcome {
    std::optional<std::filesystem::path> archived;  // where the document went
    std::vector<LogLine> log;                       // for the log view
};

// The archive folder cannot be made, the document cannot be moved into it, or the registry
// cannot be rewritten; what() names the file and the reason. Nothing was changed on disk.
class ArchiveFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What deleting the slot whose document is `document` (its registry text) does on disk: the
// document, when it is a regular file, moves into `archive_dir` first; only then are the
// registry entries naming that document removed and the registry rewritten (its other
// members and entries as they were; rewritten even when none matched). A folder or a link
// stays where it is, with a "warn" line; a missing document moves nothing. Without a
// registry file no registry is written.
// Throws RegistryUnreadable (unreadable, no JSON, no object, "slots" no list) or ArchiveFailed,
// each before anything changed: a rewrite that fails after the move moves the document back.
ArchiveOutcome unregister_and_archive(const std::filesystem::path& registry, const std::filesystem::path& archive_dir,
                                      const std::string& document);

// `name` in `folder`, or "<stem>-2<ext>", "<stem>-3<ext>" ... when taken: nothing archived
// is ever overwritten.
std::filesystem::path free_name_in(const std::filesystem::path& folder, const std::filesystem::path& name);

// Renames `from` to `to`, copying and then removing when they lie on different file systems;
// a failure on the way leaves no copy at `to`. Throws std::filesystem::filesystem_error with the cause.
void move_file(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace korvelt
