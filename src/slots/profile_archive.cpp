#include "slots/profile_archive.h"

#include <unistd.h>

#include <cerrno>

#include "documents/slot_registry.h"
#include "util/console.h"
#include "util/safe_file.h"
#include "util/utf8.h"

namespace korvelt {

namespace fs = std::filesystem;

fs::path free_name_in(const fs::path& folder, const fs::path& name) {
    fs::path candidate = folder / name;
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(candidate, ec)); ++n)
        candidate = folder / (name.stem().string() + "-" + std::to_string(n) + name.extension().string());
    return candidate;
}

void move_file(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec) return;
    if (ec.value() != EXDEV) throw fs::filesystem_error("cannot move the document", from, to, ec);
    // Across file systems: a copy on the disk, then the original goes; a move that fails on
    // the way leaves no copy behind, and a power cut between the two leaves both.
    try {
        copy_file_synced(from, to);
    } catch (const FileError& e) {
        throw fs::filesystem_error("cannot copy the document", from, to,
                                   std::error_code(e.error_code(), std::system_category()));
    }
    if (!fs::remove(from, ec)) {
        std::error_code removed;
        fs::remove(to, removed);
        throw fs::filesystem_error("cannot remove the document", from, to, ec);
    }
}

namespace {

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// The registry as read, or nothing when there is no registry file.
std::optional<Json> readable_registry(const fs::path& registry_file) {
    std::error_code ec;
    if (!fs::exists(registry_file, ec)) return std::nullopt;
    try {
        Json registry = registry_load(registry_file);
        registry_slots(registry);
        return registry;
    } catch (const std::exception& e) {
        throw RegistryUnreadable(e.what());
    }
}

void drop_entries_of(Json& registry, const std::string& document) {
    Json& slots = registry_slots(registry);
    registry_migrate(slots);
    Json kept = Json::array();
    for (const Json& entry : slots) {
        if (!entry_names_document(entry, document)) kept.push_back(entry);
    }
    slots = std::move(kept);
}

// A move refused by the document's own folder (a shared collection, a read-only mount) while
// the archive would take it: the document cannot leave where it is.
bool cannot_leave_its_folder(const std::error_code& ec, const fs::path& archive_dir) {
    const int code = ec.value();
    return (code == EACCES || code == EPERM || code == EROFS) && ::access(archive_dir.c_str(), W_OK | X_OK) == 0;
}

// Where the document went in the archive, or nothing when it cannot leave its folder.
std::optional<fs::path> archive_document(const fs::path& source, const fs::path& archive_dir, ArchiveOutcome& out) {
    if (const std::error_code ec = make_folder(archive_dir))
        throw ArchiveFailed("cannot make the archive folder " + quoted(archive_dir) + ": " + ec.message());
    const fs::path target = free_name_in(archive_dir, source.filename());
    try {
        move_file(source, target);
    } catch (const fs::filesystem_error& e) {
        if (!cannot_leave_its_folder(e.code(), archive_dir))
            throw ArchiveFailed("cannot move " + quoted(source) + " into " + quoted(archive_dir) + ": " +
                                e.code().message());
        out.log.push_back({"warn", "⚠️ '" + utf8_replace_invalid(source.string()) + "' cannot leave its folder (" +
                                       e.code().message() + ") and stays where it is."});
        return std::nullopt;
    }
    console::line("📦 PROFIL ARCHIVIERT: " + target.string());
    return target;
}

}  // namespace

ArchiveOutcome unregister_and_archive(const fs::path& registry_file, const fs::path& archive_dir,
                                      const std::string& document) {
    ArchiveOutcome out;
    std::optional<Json> registry = readable_registry(registry_file);

    const fs::path source = registry_file_path(document);
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(source, ec);
    if (document.empty() || !fs::exists(status)) {
        // nothing to move
    } else if (!fs::is_regular_file(status)) {
        out.log.push_back({"warn", "⚠️ '" + utf8_replace_invalid(source.string()) + "' is not a regular file and stays where it is."});
    } else {
        out.archived = archive_document(source, archive_dir, out);
    }

    if (!registry) return out;
    drop_entries_of(*registry, document);
    try {
        registry_write_object(registry_file, *registry);
    } catch (const std::exception& e) {
        std::string reason = e.what();
        if (out.archived) {
            try {
                move_file(*out.archived, source);
            } catch (const std::exception&) {
                reason += "; the document is now " + quoted(*out.archived);
            }
        }
        throw ArchiveFailed(reason);
    }
    console::line("🔥 AUTOLOAD ENTFERNT: " + document);
    return out;
}

}  // namespace korvelt
