#pragma once
// The backup document the new-slot command writes of every slot: read by nothing in the
// studio, kept for the user in the backup folder (PRESET_BACKUP_DIR).

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "model/mode.h"
#include "util/json.h"

namespace korvelt {

// PRESET_BACKUP_DIR, else the "backups" folder of the data folder.
std::filesystem::path slot_backup_folder();

// The file stem of a name: letters and digits of any script, blanks, "_" and "-" kept,
// trailing blanks dropped, blanks made "_"; "custom_preset" when nothing is left. Never a
// path separator or a dot.
std::string backup_stem(std::string_view name);

// {"preset_name", "active_slots", "modes": [{"name", "description" (or "Custom"),
// "steps": [{"time", "channels", "fade"}] in stored order}]}.
Json slot_backup_document(const std::string& preset_name, const std::vector<ModePtr>& modes);

// Writes the document as "<stem>.json" into `folder` (replacing a file of that name), indented,
// non-ASCII as \u escapes, without a final line end; returns its path. Throws
// FileWriteError or JsonTextError.
std::filesystem::path write_slot_backup(const std::filesystem::path& folder, const std::string& preset_name,
                                        const std::vector<ModePtr>& modes);

}  // namespace korvelt
