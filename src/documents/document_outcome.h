#pragma once
// What the document operations hand back to the window: the boxes to show, the log-view
// lines and the standard-output lines, and where the profile files live. The operations do
// the file work; the window shows the boxes and refreshes its panels.

#include <filesystem>
#include <string>
#include <vector>

namespace korvelt {

struct BoxMessage {
    enum class Kind { None, Info, Warning, Error, Question };
    Kind kind = Kind::None;  // None: no box
    std::string title;
    std::string text;
};

struct LogLine {
    std::string level;  // "info", "ok", "warn" or "err"
    std::string text;
};

// The warning after a document was written but the slot registry could not take it, so the
// profile does not come back at the next start.
LogLine not_registered_line(const std::string& profile_name, const std::string& reason);

// Lines for standard output: printed at once and kept for the caller.
struct ConsoleLines {
    std::vector<std::string> lines;
    void print(std::string line);
};

struct DocumentPaths {
    std::filesystem::path presets_dir;      // PRESETS_DIR
    std::filesystem::path autoload_slots;   // AUTOLOAD_SLOTS_PATH
    std::filesystem::path last_path_file;   // LAST_PATH_FILE
};

}  // namespace korvelt
