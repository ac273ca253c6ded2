#include "documents/profile_import.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <system_error>

#include "documents/file_names.h"
#include "documents/profile_document.h"
#include "documents/slot_registry.h"
#include "util/convert.h"
#include "util/json_text.h"
#include "util/safe_file.h"
#include "util/utf8.h"

namespace korvelt {

namespace {

namespace fs = std::filesystem;

// The effects block of a document kept on the imported profile only; no live setting changes.
void keep_effects(const Json& document, Mode& mode) {
    static const Json EMPTY = Json::object();
    const Json& effects = document.contains("effects") ? document["effects"] : EMPTY;
    if (!effects.is_object()) throw DocumentError("\"effects\" is not an object");
    auto block = [&](const char* key) -> const Json& {
        auto it = effects.find(key);
        if (it == effects.end()) return EMPTY;
        if (!it->is_object()) throw DocumentError(std::string("effects: \"") + key + "\" is not an object");
        return *it;
    };
    auto enabled = [](const Json& b) { return b.contains("enabled") && truthy(b["enabled"]); };
    mode.weather = enabled(block("weather"));
    mode.moon = enabled(block("moon"));
    mode.seasonal = enabled(block("seasonal"));
    mode.algae_guard = enabled(block("algae_guard"));
    const Json& acclimation = block("acclimation");
    mode.acclimation = enabled(acclimation);
    mode.acclim_days = acclimation.contains("days") ? acclimation["days"] : Json(7);
    mode.acclim_start_time = acclimation.contains("start_time") ? acclimation["start_time"] : Json(0);
}

// Every applied document is registered: no entry goes to make room, so every registered
// slot comes back at the next start.
void register_document(const std::string& file_text, const DocumentPaths& paths, ConsoleLines& console) {
    std::error_code ec;
    if (!fs::exists(paths.autoload_slots, ec)) console.print("🔥 AUTOLOAD DATEI NICHT GEFUNDEN, ERSTELLE NEU");
    Json registry = registry_load(paths.autoload_slots);
    Json& slots = registry_slots(registry);
    if (registry_migrate(slots)) console.print("AUTOLOAD: old registry form migrated to entries");
    if (registry_find_path(slots, file_text)) {
        console.print("⚠ Profil bereits vorhanden: " + registry_file_display(file_text));
    } else {
        const std::string label = utf8_replace_invalid(base_name_without_extension(registry_file_path(file_text).string()));
        registry_add(slots, registry_free_number(slots), label, file_text);
    }
    // The import keeps the whole registry object and writes it ASCII-escaped.
    write_file_atomic(paths.autoload_slots, dump_document(registry, true));
}

}  // namespace

ImportOutcome import_profile(const std::string& filepath, ProjectPtr& project, const DocumentPaths& paths) {
    ImportOutcome out;
    ConsoleLines console;
    std::error_code ec;
    if (filepath.empty() || !fs::exists(fs::path(filepath), ec)) return out;

    auto fail = [&](const std::string& text) {
        console.print("[❌ Cyberpunk Callback Error] " + text);
        out.status = ImportOutcome::Status::Failed;
        out.log = {{"err", "❌ JSON-Load failed: " + text}};
        out.console = std::move(console.lines);
        return out;
    };

    // Read and check everything first.
    // A file name that is not UTF-8 shows with U+FFFD; the registry keeps its bytes.
    out.display_name = utf8_replace_invalid(import_display_name(filepath));
    const std::string file_text = registry_file_text(filepath);
    ProjectSettings settings;
    ModePtr mode;
    try {
        const Json document = read_json_document(filepath);
        if (!document.is_object() || !document.contains("timeline")) throw DocumentError(NOT_A_PROFILE_TEXT);
        settings = read_project_settings(document);
        std::optional<std::string> name;
        if (document.contains("profile_name")) name = loose_text(document["profile_name"]);
        mode = std::make_shared<Mode>(name.value_or(out.display_name));
        mode->description = "Korvelt Profile";
        mode->steps = read_timeline(document["timeline"]);
        mode->document = file_text;
        keep_effects(document, *mode);
    } catch (const TooManySteps& e) {
        return fail("'" + utf8_replace_invalid(last_component(filepath)) + "' " + e.what());
    } catch (const std::exception& e) {
        return fail(e.what());
    }

    // Only an untouched default goes: a day drawn in it is the user's work.
    const bool drops_default = project && project->modes.size() == 1 && project->modes.front()->name == "Modus 1" &&
                               project->modes.front()->steps.empty();
    // A profile whose name is open already is not applied; its document is then neither
    // registered nor made SAVE's target, so the open slot keeps its own.
    const bool clash = project && !drops_default &&
                       std::any_of(project->modes.begin(), project->modes.end(),
                                   [&](const ModePtr& existing) { return existing->name == mode->name; });

    std::optional<LogLine> not_registered;
    if (!clash) {
        try {
            register_document(file_text, paths, console);
        } catch (const std::exception& e) {
            console.print(std::string("❌ AUTOLOAD SAVE ERROR: ") + e.what());
            not_registered = not_registered_line(mode->name, e.what());
        }
        try {
            last_path_write(paths.last_path_file, registry_file_path(file_text).string());
            console.print("[📡 Path-Sicherung] Absolute Route gesichert unter: " + paths.last_path_file.string());
        } catch (const std::exception& e) {
            return fail(e.what());
        }
    }

    // Nothing below can fail: the project changes in one go.
    if (!project) {
        console.print("🔥 KEIN PROJEKT VORHANDEN -> ERSTELLE NEUES PROJECT");
        project = std::make_shared<Project>();
        project->modes.clear();
    }
    if (drops_default) {
        console.print("🧹 Entferne leeren Standard-Modus");
        project->modes.clear();
    }
    settings.apply_to(*project);
    if (clash) {
        console.print("⚠ PROFIL BEREITS IM RAM: " + mode->name);
        out.log.push_back({"warn", "⚠ Profile '" + mode->name + "' is already loaded; the file was not applied."});
    } else {
        project->modes.push_back(mode);
    }
    project->active_mode = 0;

    out.status = ImportOutcome::Status::Imported;
    if (not_registered) out.log.push_back(*not_registered);
    out.log.push_back({"ok", "✓ Profile '" + out.display_name + "' loaded successfully via JSON UI."});
    out.console = std::move(console.lines);
    return out;
}

}  // namespace korvelt
