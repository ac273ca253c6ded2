#pragma once
// Saving an accepted plan: the AI preset file "KI_<base>.json" in the presets folder, the
// last-path record naming it, and the profile made from the same records.

#include <filesystem>
#include <string>
#include <string_view>

#include "model/mode.h"
#include "util/json.h"

namespace korvelt {

// Of the description's first 15 characters, in order, the letters, the characters with a
// numeric value and "._-"; "AI_Generated_Plan" for an empty description. "Start at 06:00
// sunrise" gives "Startat0600"; it never holds a path separator.
std::string assistant_base_name(std::string_view text_input);

// The file's document: "KI - <base>" with one mode whose steps keep each record's minute and
// levels exactly as computed (120 stays 120, 390.5 stays 390.5), every one fading.
Json ai_preset_document(const std::string& base_name, const Json& calculated_steps);

// The profile "KI - <base>": one fading Step per record, with the levels the review shows
// (whole numbers clamped to 0..100) and the minute cut to a whole number.
ModePtr ai_preset_mode(const std::string& base_name, const Json& calculated_steps);

// Writes <presets>/KI_<base>.json (an older one is replaced), then the last-path record with
// its path, each through the safe file writer. Returns the file's path; throws FileError.
std::filesystem::path write_ai_preset(const std::filesystem::path& presets_dir,
                                      const std::filesystem::path& last_path_file, const std::string& base_name,
                                      const Json& calculated_steps);

}  // namespace korvelt
