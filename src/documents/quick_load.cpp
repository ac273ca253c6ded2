/*
 * An autosave file's step list replaces the active profile's steps in one go: read_autosave_steps
 * builds a complete new list or throws, and quick_load installs it only afterwards. The last-path
 * file is written after the replacement, so a failure there is logged but does not undo the load.
 */
#include "documents/quick_load.h"

#include <climits>
#include <exception>
#include <system_error>

#include "documents/file_names.h"
#include "documents/profile_document.h"
#include "documents/slot_registry.h"
#include "util/convert.h"

namespace korvelt {

std::vector<StepPtr> read_autosave_steps(const Json& entries) {
    if (!entries.is_array()) throw DocumentError("the file holds no list of steps");
    std::vector<StepPtr> steps;
    std::size_t number = 0;
    for (const Json& entry : entries) {
        // Entries are counted from 1 in messages, so the first faulty entry reads as "step entry
        // 1".
        const std::string where = "step entry " + std::to_string(++number);
        if (!entry.is_object()) throw DocumentError(where + " is not an object");
        // There are no defaults here: one missing member rejects the whole file, because a partly
        // read backup must not replace the profile.
        for (const char* key : {"minute", "fade", "values"}) {
            if (!entry.contains(key)) throw DocumentError(where + " has no \"" + key + "\"");
        }
        const Json& values = entry["values"];
        if (!values.is_array()) throw DocumentError(where + ": \"values\" is not a list");
        std::vector<int> levels;
        for (const Json& v : values) {
            // The kind is checked before converting, so a text such as "50" is refused, while true
            // and false are accepted.
            const std::optional<long long> level =
                (v.is_number() || v.is_boolean()) ? py_int(v) : std::optional<long long>();
            // The range is tested on the long long, before the cast to int could change the value.
            if (!level || *level < INT_MIN || *level > INT_MAX)
                throw DocumentError(where + ": a level is not a number in range");
            levels.push_back(static_cast<int>(*level));
        }
        // Fields set directly: the constructor's clamping does not apply to a backup.
        auto step = std::make_shared<Step>(to_int(entry["minute"], where + " minute"), std::vector<int>{},
                                           truthy(entry["fade"]));
        // The step is constructed with an empty list and filled here, so a level of 300 or a list
        // of seven levels stays exactly as read.
        step->brightness = std::move(levels);
        steps.push_back(std::move(step));
    }
    return steps;
}

QuickLoadOutcome quick_load(const std::string& file_path, Mode& active_mode,
                            const std::filesystem::path& last_path_file, const std::function<void()>& before_read) {
    QuickLoadOutcome out;
    std::error_code ec;
    if (file_path.empty() || !std::filesystem::exists(std::filesystem::path(file_path), ec)) {
        out.log.push_back({"info", "[WARN] ❌ File not found: " + file_path});
        return out;
    }
    // The callback runs outside the try block, so an exception from it reaches the caller rather
    // than becoming a Failed outcome.
    if (before_read) before_read();
    std::vector<StepPtr> steps;
    try {
        steps = read_autosave_steps(read_json_document(file_path));
    } catch (const std::exception& e) {
        out.status = QuickLoadOutcome::Status::Failed;
        out.log.push_back({"info", std::string("[ERROR] Quick-Load error: ") + e.what()});
        return out;
    }
    active_mode.steps = std::move(steps);
    // The reader keeps file order, so the steps are put in order here after they are installed.
    active_mode.steps = active_mode.sorted_steps();
    out.status = QuickLoadOutcome::Status::Loaded;
    out.log.push_back({"info", "[SUCCESS] 📂 Loaded Backup: '" + last_component(file_path) + "'"});
    // The status is already Loaded. If the write throws, it stays so, with an error line added and
    // redraw_editor left false.
    try {
        last_path_write(last_path_file, file_path);
        out.redraw_editor = true;
    } catch (const std::exception& e) {
        out.log.push_back({"info", std::string("[ERROR] Quick-Load error: ") + e.what()});
    }
    return out;
}

}  // namespace korvelt
