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

// Removes every registry entry named `profile_name` and rewrites the registry (with its other
// members and entries as they were) even when none matched; then moves the document of the
// first such entry into `archive_dir` when it is a regular file. A folder or a link stays
// where it is, with a "warn" line. Nothing happens without a registry file.
// Throws RegistryUnreadable (unreadable, no JSON, no object, "slots" no list) before anything
// changes; FileWriteError and std::filesystem::filesystem_error for the rewrite and the move.
ArchiveOutcome unregister_and_archive(const std::filesystem::path& registry, const std::filesystem::path& archive_dir,
                                      const std::string& profile_name);

// `name` in `folder`, or "<stem>-2<ext>", "<stem>-3<ext>" ... when taken: nothing archived
// is ever overwritten.
std::filesystem::path free_name_in(const std::filesystem::path& folder, const std::filesystem::path& name);

// Renames `from` to `to`, copying and then removing when they lie on different file systems.
void move_file(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace korvelt
