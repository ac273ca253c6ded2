/*
 * A typed name is trimmed and checked, the document is written under it, and then the last-path
 * file and the registry are pointed at it. Failing to write the document ends the call with the
 * mode unchanged; failures after that become log lines and the save still counts. The registry is
 * touched only once the last-path file was written. The mode takes its new name and document at
 * the very end, because the registry step still needs its earlier document.
 */
#include "documents/profile_save_as.h"

#include <exception>

#include "documents/file_names.h"
#include "documents/slot_registry.h"
#include "util/convert.h"
#include "util/json_text.h"
#include "util/safe_file.h"

namespace korvelt {

namespace {

// The slot's entry follows it to the new document, in its place; a slot without one (or whose
// earlier document another slot still holds) gets a new entry. No entry goes to make room:
// every registered slot comes back at the next start.
void update_registry(const std::string& file_text, const std::optional<std::string>& earlier,
                     ConsoleLines& console, const DocumentPaths& paths) {
    Json registry = registry_load(paths.autoload_slots);
    Json& slots = registry_slots(registry);
    if (registry_migrate(slots)) console.print("AUTOLOAD: old registry form migrated to entries");
    const std::string label = base_name_without_extension(file_text);
    // The move is tried first because it keeps the slot number and position. It returns false when
    // no entry names the earlier document, and the slot is then entered anew.
    if (!earlier || !registry_move_entry(slots, *earlier, label, file_text)) {
        // Dropping comes before the number is chosen, so a replaced entry's number is free again:
        // with slots 1, 2 and 3 where 2 names this file, the new entry gets 2, though it stands
        // last in the list.
        registry_drop_path(slots, file_text);
        registry_add(slots, registry_free_number(slots), label, file_text);
    }
    registry_write(paths.autoload_slots, slots);
}

}  // namespace

BoxMessage save_as_failure_box(const std::string& error_text) {
    return {BoxMessage::Kind::Error, "Crash Recovery", "Error while writing: " + error_text};
}

SaveAsOutcome save_as(const std::string& typed_name, Mode* mode, const EffectSwitches& switches,
                      const AcclimValues& acclim, const DocumentPaths& paths, const std::vector<ModePtr>& slots) {
    SaveAsOutcome out;
    ConsoleLines console;
    std::string name = py_strip(typed_name);
    if (name.empty()) {
        out.box = {BoxMessage::Kind::Warning, "Input Error", "Filename must not be empty!"};
        return out;
    }
    // Five is the length of ".json": "Tag.json" becomes "Tag", so the extension added below does
    // not double.
    if (has_json_extension(name)) name.resize(name.size() - 5);
    out.name = name;
    // A typed name is a file name in the presets folder, never a path out of it.
    if (!is_safe_profile_name(name)) {
        out.box = save_as_failure_box(std::string(UNSAFE_PROFILE_NAME_TEXT));
        return out;
    }
    out.file = paths.presets_dir / (name + ".json");
    const std::string file_text = registry_file_text(out.file.string());

    try {
        // A null mode throws here and returns through the handler, so the code after this block
        // can use mode without a check.
        if (!mode) throw DocumentError(NO_TIMELINE_TEXT);
        // The typed name is passed separately because the mode still has its old one; renaming it
        // now would leave it renamed if the write failed.
        const std::string text = profile_document_text(build_profile_document(*mode, name, switches, acclim));
        write_file_atomic(out.file, text);
    } catch (const std::exception& e) {
        out.box = save_as_failure_box(e.what());
        out.console = std::move(console.lines);
        return out;
    }

    bool last_path_written = false;
    try {
        last_path_write(paths.last_path_file, out.file.string());
        last_path_written = true;
    } catch (const std::exception& e) {
        console.print(std::string("[PATH-LOG-ERROR] Konnte last_path nicht schreiben: ") + e.what());
        out.log.push_back(not_registered_line(name, e.what()));
    }
    if (last_path_written) {
        try {
            // This must see the mode's earlier document, so mode->document is assigned only
            // further down.
            update_registry(file_text, own_document(slots, *mode), console, paths);
        } catch (const std::exception& e) {
            console.print(std::string("❌ AUTOLOAD SLOT SAVE ERROR: ") + e.what());
            out.log.push_back(not_registered_line(name, e.what()));
        }
        out.log.push_back({"ok", "✓ 'last_path.txt' successfully linked to modern JSON stream."});
    }

    if (mode->name != name) mode->name = name;
    mode->document = file_text;
    out.saved = true;
    out.box = {BoxMessage::Kind::Info, "Success", "Backup successful!\nSaved to: json-presets/" + name + ".json"};
    out.console = std::move(console.lines);
    return out;
}

}  // namespace korvelt
