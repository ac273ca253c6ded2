#pragma once
// controller_profiles.json: the controller boards the analyzer can recognise, found beside
// the program or in the working folder and read once per analyzer.

#include <filesystem>
#include <optional>

#include "util/json.h"

namespace korvelt::analyzer {

// The first of "<program_dir>/controller_profiles.json" and
// "<working_dir>/controller_profiles.json" that is a regular file (a link to one counts).
std::optional<std::filesystem::path> find_profiles_in(const std::filesystem::path& program_dir,
                                                      const std::filesystem::path& working_dir);
// The same for this program's folder (links resolved) and the working folder.
std::optional<std::filesystem::path> find_profiles();

// The document, when the file is JSON whose top level is an object; logs either outcome.
// Never fails.
std::optional<Json> load_profiles(const std::filesystem::path& path);

}  // namespace korvelt::analyzer
