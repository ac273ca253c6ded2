#pragma once
// The live autosave: after every edit of the day editor, the edited profile's steps are
// written to "autosave_slot_<name>.json" (in the working directory), the form the
// quick-load reads back: a JSON array of {minute, fade, values} in list order.

#include <filesystem>
#include <string>
#include <vector>

#include "model/mode.h"
#include "util/json.h"

namespace korvelt {

// "autosave_slot_" + the name without outer white space + ".json". "/" and NUL become "_",
// so the file always lies in the autosave folder.
std::string autosave_file_name(const std::string& profile_name);

// The array of the mode's steps in list order; values as the steps hold them.
Json autosave_entries(const Mode& mode);

struct AutosaveOutcome {
    bool written = false;
    std::filesystem::path file;
    std::vector<std::string> console;  // the failure line, when the write failed
};

// Writes the autosave file of `mode` into `folder` (empty: the working directory). Nothing
// for a null mode. Never throws: a failure is one line on standard output.
AutosaveOutcome write_autosave(const Mode* mode, const std::filesystem::path& folder = {});

}  // namespace korvelt
