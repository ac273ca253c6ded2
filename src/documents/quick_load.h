#pragma once
// The quick-load: the steps of a file in the autosave form replace the steps of the active
// profile. The new steps are built aside and take the old ones' place only when every entry
// was read, so a bad file leaves the profile as it was.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "documents/document_outcome.h"
#include "model/mode.h"
#include "util/json.h"

namespace korvelt {

// Steps of an autosave array, fields taken as given (values neither clamped, padded nor
// cut), in file order. Throws DocumentError for a top level that is no array, an entry that
// is no object or lacks "minute", "fade" or "values", or values that are not numbers, and
// ConversionError for a minute without an integer form.
std::vector<StepPtr> read_autosave_steps(const Json& entries);

struct QuickLoadOutcome {
    enum class Status {
        NotFound,  // only the warning line; the status ring is not touched
        Failed,    // the error line; the profile is unchanged; ring back to READY
        Loaded,    // the profile's steps were replaced: refresh the views (bars, editor, slot
                   // list, select_profile(modes, 0), step list), log `log`, redraw the editor
                   // when `redraw_editor`, then ring back to READY
    };
    Status status = Status::NotFound;
    std::vector<LogLine> log;  // level "info" throughout
    bool redraw_editor = false;
};

// `before_read` runs once the file is known to exist and before it is read: the window sets
// its ring to "LOADING" and lets pending redraws happen. On success the last-path file holds
// `file_path` exactly as given.
QuickLoadOutcome quick_load(const std::string& file_path, Mode& active_mode,
                            const std::filesystem::path& last_path_file,
                            const std::function<void()>& before_read = {});

}  // namespace korvelt
