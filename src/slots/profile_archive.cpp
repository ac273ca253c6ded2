#include "slots/profile_archive.h"

#include <cerrno>

#include "documents/slot_registry.h"
#include "util/console.h"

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
    fs::copy_file(from, to, fs::copy_options::none);
    fs::remove(from);
}

ArchiveOutcome unregister_and_archive(const fs::path& registry_file, const fs::path& archive_dir,
                                      const std::string& profile_name) {
    ArchiveOutcome out;
    std::error_code ec;
    if (!fs::exists(registry_file, ec)) return out;

    Json registry;
    try {
        registry = registry_load(registry_file);
        registry_slots(registry);
    } catch (const std::exception& e) {
        throw RegistryUnreadable(e.what());
    }
    Json& slots = registry_slots(registry);
    std::optional<std::string> document;
    Json kept = Json::array();
    for (const Json& entry : slots) {
        const bool named = entry.is_object() && entry.contains("name") && entry["name"] == profile_name;
        if (!named) {
            kept.push_back(entry);
            continue;
        }
        if (!document) {
            const auto file = entry.find("file");
            document = file != entry.end() && file->is_string() ? file->get<std::string>() : std::string();
        }
    }
    slots = std::move(kept);
    registry_write_object(registry_file, registry);
    console::line("🔥 AUTOLOAD ENTFERNT: " + profile_name);

    if (!document || document->empty()) return out;
    const fs::path source(*document);
    const fs::file_status status = fs::symlink_status(source, ec);
    if (!fs::exists(status)) return out;
    if (!fs::is_regular_file(status)) {
        out.log.push_back({"warn", "⚠️ '" + *document + "' is not a regular file and stays where it is."});
        return out;
    }
    const fs::path target = free_name_in(archive_dir, source.filename());
    move_file(source, target);
    console::line("📦 PROFIL ARCHIVIERT: " + target.string());
    out.archived = target;
    return out;
}

}  // namespace korvelt
