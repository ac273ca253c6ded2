/*
 * Turns a mode's steps into a JSON array and writes it to one file per profile name.
 * write_autosave joins the other two functions, one naming the file and one building its content,
 * and reports exceptions through its result instead of passing them on.
 */
#include "documents/autosave.h"

#include <exception>

#include "documents/document_outcome.h"
#include "util/convert.h"
#include "util/json_text.h"
#include "util/safe_file.h"

namespace korvelt {

std::string autosave_file_name(const std::string& profile_name) {
    std::string slot = py_strip(profile_name);
    for (char& c : slot) {
        if (c == '/' || c == '\0') c = '_';
    }
    return "autosave_slot_" + slot + ".json";
}

Json autosave_entries(const Mode& mode) {
    Json entries = Json::array();
    for (const StepPtr& step : mode.steps) {
        Json entry = Json::object();
        entry["minute"] = step->time_min;
        entry["fade"] = step->fade;
        entry["values"] = step->brightness;
        entries.push_back(std::move(entry));
    }
    return entries;
}

AutosaveOutcome write_autosave(const Mode* mode, const std::filesystem::path& folder) {
    AutosaveOutcome out;
    if (!mode) return out;
    ConsoleLines console;
    try {
        // The path is stored before the write starts, so after a failed write out.file still names
        // the target while written stays false.
        out.file = folder / autosave_file_name(mode->name);
        write_file_atomic(out.file, dump_document(autosave_entries(*mode)));
        out.written = true;
    } catch (const std::exception& e) {
        console.print(std::string("[⚠️ Central Autosave Failed] ") + e.what());
    }
    out.console = std::move(console.lines);
    return out;
}

}  // namespace korvelt
