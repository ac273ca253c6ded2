/*
 * Saving runs in two phases: plan_save looks at the last-path file and picks refusal, overwrite or
 * a new document without writing anything, and perform_save carries that plan out. The order there
 * is document, last-path file (new documents), then registry, so that the registry never names a
 * document whose write failed. A registry failure ends as a log line beside a successful save,
 * while an earlier failure becomes the failure box. The registry step rebuilds the whole slot
 * list, numbered from 1, with the saved document at its end.
 */
#include "documents/profile_save.h"

#include <algorithm>
#include <exception>
#include <system_error>

#include "documents/file_names.h"
#include "documents/slot_registry.h"
#include "util/convert.h"
#include "util/json_text.h"
#include "util/safe_file.h"

namespace korvelt {

namespace {

namespace fs = std::filesystem;

bool path_exists(const fs::path& p) {
    // The error_code form turns a file system error into "not there" instead of an exception,
    // which plan_save, having no try block of its own, relies on.
    std::error_code ec;
    return fs::exists(p, ec);
}

// The overwrite target of step 3, or nothing; any failure means nothing.
std::optional<std::string> find_overwrite_target(const Mode* mode, const DocumentPaths& paths,
                                                 ConsoleLines& console) {
    try {
        const std::optional<std::string> candidate = last_path_read(paths.last_path_file);
        if (!candidate || !path_exists(*candidate)) return std::nullopt;
        const Json document = read_json_document(*candidate);
        if (!document.is_object()) return std::nullopt;
        // A document without "profile_name" counts as null, and so does a null mode, so the two
        // match each other. plan_save can therefore offer an overwrite without a mode;
        // perform_save is where a null mode is turned away.
        const Json document_name = document.contains("profile_name") ? document["profile_name"] : Json(nullptr);
        const Json mode_name = mode ? Json(mode->name) : Json(nullptr);
        if (document_name == mode_name) return candidate;
        console.print("⚠️ LAST PATH GEHÖRT ZU ANDEREM PROFIL: " + py_str(document_name) + " != " +
                      py_str(mode_name));
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// Sort key of an entry: its "slot", 999999 without one.
Json slot_key(const Json& entry) { return entry.contains("slot") ? entry["slot"] : Json(999999); }

bool numeric(const Json& v) { return v.is_number() || v.is_boolean(); }

// A bool needs its own branch because numeric() lets it through: true sorts level with slot 1,
// false before it.
double number_of(const Json& v) { return v.is_boolean() ? (v.get<bool>() ? 1.0 : 0.0) : v.get<double>(); }

void sort_by_slot(Json& slots) {
    std::vector<Json> entries(slots.begin(), slots.end());
    // A list of one entry needs no comparison, so its slot may be of any kind, null included,
    // without failing the save.
    if (entries.size() > 1) {
        const bool all_numeric = std::all_of(entries.begin(), entries.end(),
                                             [](const Json& e) { return numeric(slot_key(e)); });
        const bool all_text = std::all_of(entries.begin(), entries.end(),
                                          [](const Json& e) { return slot_key(e).is_string(); });
        // The kinds must not mix: slots 2 and "3" throw. An entry without a slot has the numeric
        // key 999999, so it also clashes with text slots. The throw leaves the registry file as it
        // was, because writing comes last in update_registry.
        if (!all_numeric && !all_text)
            throw DocumentError("autoload registry: slot numbers cannot be ordered against each other");
        // Stability matters for equal keys: several entries without a slot all carry 999999 and
        // keep their list order at the end. Text slots compare as text, so "10" comes before "9".
        std::stable_sort(entries.begin(), entries.end(), [all_numeric](const Json& a, const Json& b) {
            const Json ka = slot_key(a), kb = slot_key(b);
            if (all_numeric) return number_of(ka) < number_of(kb);
            return ka.get<std::string>() < kb.get<std::string>();
        });
    }
    slots = Json(entries);
}

// The saved document is entered last. A registry of the older form is migrated first, so
// its paths stay registered; the entry of the slot's earlier document goes, since the slot
// now holds the saved one (unless another slot still holds the earlier one).
void update_registry(const Mode& mode, const std::string& saved_text, const std::optional<std::string>& earlier,
                     const DocumentPaths& paths, ConsoleLines& console) {
    Json registry = registry_load(paths.autoload_slots);
    Json& slots = registry_slots(registry);
    if (registry_migrate(slots)) console.print("AUTOLOAD: old registry form migrated to entries");
    // Passing true removes entries that are no objects here, which registry_drop_path below would
    // answer with an exception. It also leaves a text "file" in each kept entry, which the rebuild
    // relies on. Of the dropped entries, those whose file is missing are reported.
    for (const DroppedEntry& dropped : registry_drop_missing(slots, true)) {
        if (dropped.reason == DroppedEntry::Reason::Missing)
            console.print("🧹 AUTOLOAD ENTFERNT – DATEI NICHT VORHANDEN: " + py_str(dropped.entry["file"]));
    }
    // The saved document may already be registered; dropping it first keeps it from appearing
    // twice once it is added at the end.
    registry_drop_path(slots, saved_text);
    if (earlier) registry_drop_path(slots, *earlier);
    sort_by_slot(slots);
    // Renumber, rebuilding every entry with exactly its slot, name and file.
    Json rebuilt = Json::array();
    std::int64_t number = 0;
    // Sorted slots 2 and 5 become 1 and 2, closing the gaps; number then stands at 2 and the saved
    // document gets 3.
    for (const Json& entry : slots) {
        Json fresh = Json::object();
        fresh["slot"] = ++number;
        fresh["name"] = entry.contains("name") ? entry["name"]
                                               : Json(base_name_without_extension(entry["file"].get<std::string>()));
        fresh["file"] = entry["file"];
        rebuilt.push_back(std::move(fresh));
    }
    registry_add(rebuilt, number + 1, mode.name, saved_text);
    registry_write(paths.autoload_slots, rebuilt);
}

}  // namespace

BoxMessage save_failure_box(const std::string& error_text) {
    return {BoxMessage::Kind::Error, "🔥 SAVE FAILURE", error_text};
}

SavePlan plan_save(const Mode* mode, const DocumentPaths& paths) {
    SavePlan plan;
    ConsoleLines console;
    // This tests just that the last-path file exists. A blank one, or one naming a document that
    // is gone, passes here and leads to NewFile below.
    if (!path_exists(paths.last_path_file)) {
        plan.kind = SavePlan::Kind::Refused;
        plan.box = {BoxMessage::Kind::Warning, "⚠️ NO ACTIVE STREAM",
                    "No existing JSON profile found.\nUse SAVE AS first."};
        return plan;
    }
    // The target is fixed while planning, so perform_save writes to the very path the question
    // names, even if the last-path file changes in between.
    plan.overwrite_target = find_overwrite_target(mode, paths, console);
    if (plan.overwrite_target) {
        plan.kind = SavePlan::Kind::Overwrite;
        plan.box = {BoxMessage::Kind::Question, "💾 SECURE DATA STREAM",
                    "Existing profile will be overwritten!\n\n" + last_component(*plan.overwrite_target) +
                        "\n\nContinue?"};
    } else {
        plan.kind = SavePlan::Kind::NewFile;
        console.print("🆕 Kein JSON vorhanden - neues Profil wird angelegt");
    }
    plan.console = std::move(console.lines);
    return plan;
}

SaveOutcome perform_save(const SavePlan& plan, Mode* mode, const EffectSwitches& switches,
                         const AcclimValues& acclim, const DocumentPaths& paths,
                         const std::vector<ModePtr>& slots) {
    SaveOutcome out;
    ConsoleLines console;
    // A refused plan gives the default outcome: saved is false and the box stays unset, since the
    // plan's own box already holds the warning.
    if (plan.kind == SavePlan::Kind::Refused) return out;
    try {
        if (!mode) throw DocumentError(NO_PROFILE_IN_RAM_TEXT);
        // The whole text is built before any file is touched, so a profile that cannot be exported
        // leaves the existing document unchanged.
        const std::string text = profile_document_text(build_export_document(mode, switches, acclim));
        if (plan.overwrite_target) {
            out.file = *plan.overwrite_target;
        } else {
            // The profile name becomes a file name in the presets folder, never a path out of it.
            if (!is_safe_profile_name(mode->name)) throw DocumentError(std::string(UNSAFE_PROFILE_NAME_TEXT));
            out.file = paths.presets_dir / (mode->name + ".json");
        }
        write_file_atomic(out.file, text);
        const std::string saved_text = registry_file_text(out.file.string());
        // own_document reads mode->document, so it has to run before the next line replaces that
        // with the new path; otherwise the earlier entry could not be found and would stay
        // registered.
        const std::optional<std::string> earlier = own_document(slots, *mode);
        mode->document = saved_text;
        // For an overwrite the last-path file already names this target, as that is where
        // plan_save got it.
        if (!plan.overwrite_target) last_path_write(paths.last_path_file, out.file.string());
        // The inner try keeps a registry failure from reaching the outer handler, which would
        // report a written document as a failed save.
        try {
            update_registry(*mode, saved_text, earlier, paths, console);
        } catch (const std::exception& e) {
            console.print(std::string("❌ AUTOLOAD SAVE ERROR: ") + e.what());
            out.log.push_back(not_registered_line(mode->name, e.what()));
        }
    } catch (const std::exception& e) {
        out.box = save_failure_box(e.what());
        out.console = std::move(console.lines);
        return out;
    }
    out.saved = true;
    out.box = {BoxMessage::Kind::Info, "✅ STREAM COMPLETE", "Profile successfully saved."};
    out.console = std::move(console.lines);
    return out;
}

}  // namespace korvelt
