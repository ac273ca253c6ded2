/*
 * Gives the document tests a private folder to work in and short helpers for building steps and
 * reading results. DataFolder owns the scratch directory and points the paths handed to the
 * operations into it, so what an operation writes can be read back through the same object.
 */
#pragma once
// A scratch data folder with its presets folder, as the document operations see it.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "documents/document_outcome.h"
#include "documents/slot_registry.h"
#include "model/mode.h"
#include "support/tk_fixture.h"
#include "util/json_text.h"

namespace korvelt::testing {

struct DataFolder {
    ScratchDir dir;
    DocumentPaths paths;

    DataFolder() {
        paths.presets_dir = dir / "json-presets";
        paths.autoload_slots = dir / "autoload_slots.json";
        paths.last_path_file = dir / "last_path.txt";
        // Only the presets folder is made. The registry and last-path file stay absent until an
        // operation writes them, which lets tests treat their existence as a sign of a write.
        std::filesystem::create_directories(paths.presets_dir);
    }
    std::string preset(const std::string& name) const { return (paths.presets_dir / name).string(); }
    Json registry() const { return registry_load(paths.autoload_slots); }
    std::string last_path() const { return read_file(paths.last_path_file); }
};

inline StepPtr make_step(long long minute, std::vector<int> levels, bool fade = true) {
    return std::make_shared<Step>(minute, std::move(levels), fade);
}

inline bool has_line(const std::vector<std::string>& lines, const std::string& start) {
    for (const std::string& line : lines) {
        // Matches the start of a line only, so callers can leave out endings that vary, such as
        // system error texts.
        if (line.rfind(start, 0) == 0) return true;
    }
    return false;
}

}  // namespace korvelt::testing
