/*
 * Rebuilds a project from the registered profile documents. reload_autoload_profiles loads the
 * registry, drops entries, renumbers the others and then reads the files still listed, in registry
 * order, through load_mode_from_json. The new project is handed out only when at least one profile
 * was read and nothing threw; otherwise out.project stays null and the console lines tell why.
 */
#include "documents/profile_reload.h"

#include <exception>
#include <system_error>

#include "documents/document_outcome.h"
#include "documents/file_names.h"
#include "documents/profile_document.h"
#include "documents/slot_registry.h"
#include "util/json_text.h"

namespace korvelt {

namespace {

namespace fs = std::filesystem;

}  // namespace

ModePtr load_mode_from_json(const Json& document) { return mode_from_profile_document(document); }

ReloadOutcome reload_autoload_profiles(const fs::path& registry_file) {
    ReloadOutcome out;
    ConsoleLines console;
    std::error_code ec;
    if (!fs::exists(registry_file, ec)) {
        console.print("⚠ Keine autoload_slots.json gefunden");
        out.console = std::move(console.lines);
        return out;
    }
    try {
        Json registry = registry_load(registry_file);
        Json& slots = registry_slots(registry);
        const std::vector<DroppedEntry> dropped = registry_drop_missing(slots, false);
        for (const DroppedEntry& d : dropped) {
            if (d.reason == DroppedEntry::Reason::Missing)
                console.print("🧹 AUTOLOAD ENTFERNT – PROFIL FEHLT: " + loose_text(d.entry["file"]).value_or(""));
        }
        registry_renumber(slots);
        // Renumbering alone changes only the slots in memory; the file is rewritten just when
        // entries were dropped.
        if (!dropped.empty()) {
            registry_write(registry_file, slots);
            console.print("💾 AUTOLOAD BEREINIGT: " + dump_compact(slots));
        }

        auto project = std::make_shared<Project>();
        project->modes.clear();
        for (const Json& entry : slots) {
            const std::string path = entry["file"].get<std::string>();
            const fs::path file = registry_file_path(path);
            // Checked again right before reading, since a file can vanish after the registry was
            // cleaned. Skipping here loses one profile, whereas an exception while reading ends
            // the whole reload.
            if (!fs::exists(file, ec)) {
                console.print("⚠ PROFIL FEHLT: " + path);
                continue;
            }
            if (!has_json_extension(path)) continue;
            ModePtr mode = load_mode_from_json(read_json_document(file));
            if (!mode) continue;
            mode->document = path;
            // The registry's name wins over the document's "profile_name"; a null name in the
            // entry leaves the document's own.
            if (entry.contains("name")) {
                if (auto name = loose_text(entry["name"])) mode->name = *name;
            }
            project->modes.push_back(mode);
        }
        if (project->modes.empty()) {
            console.print("⚠ AUTOLOAD RELOAD: no registered document gave a profile; the project stays as it was");
        } else {
            project->active_mode = 0;
            out.project = project;
        }
    } catch (const std::exception& e) {
        console.print(std::string("❌ AUTOLOAD RELOAD ERROR: ") + e.what());
        out.project = nullptr;
    }
    out.console = std::move(console.lines);
    return out;
}

}  // namespace korvelt
