#pragma once
// The catalogue maintainer's tool: it annotates the working copy of the firmware database
// with what esptool reports about each listed image and where each chip's image is
// written, then prints a report in German. The images lie in DATABASE_DIR/<MCU id>/<file>;
// the working copy is DATABASE_FILE (DATABASE_DIR/firmware_database.json by default).

#include <filesystem>
#include <optional>
#include <ostream>

#include "util/json.h"

namespace korvelt {

struct AnnotatorPaths {
    std::filesystem::path database_dir;   // empty when DATABASE_DIR is not set
    std::filesystem::path database_file;
};

AnnotatorPaths annotator_paths_from_settings();

// One whole run; the report goes to `out`. Returns the exit status: 1 when the working copy
// is missing (nothing written), else 0. A working copy that is no JSON or of another shape
// throws, with nothing written.
int analyze_database(const AnnotatorPaths& paths, std::ostream& out);

// DATABASE_DIR/<mcu>/<file> when it is a regular file; nothing for an entry without a
// plain file name, under an MCU id that is no plain name, or when the file is not there.
std::optional<std::filesystem::path> find_local_firmware(const AnnotatorPaths& paths, const std::string& mcu_id,
                                                         const Json& firmware);

}  // namespace korvelt
