#pragma once
// Names taken from the paths and profile names of profile documents: labels for the slot
// registry, the import's display name, and which profile names may become file names.

#include <string>
#include <string_view>

namespace korvelt {

// The text after the last "/" (the whole text when it has none).
std::string last_component(std::string_view path);

// The last component without its extension. The extension runs from the last "." to the end,
// but dots at the very start of the component never begin one: "Tank.day.json" gives
// "Tank.day", ".hidden.json" ".hidden", "..json" stays whole, "a." gives "a".
std::string base_name_without_extension(std::string_view path);

// The import's display name: the base name without extension, every "backup_" removed
// ("backup_Reef.json" gives "Reef", "my_backup_backup_x.json" gives "my_x").
std::string import_display_name(std::string_view path);

// True when the text ends in ".json", letters in any case ("Day.JSON").
bool has_json_extension(std::string_view path);

// True when `name` + ".json" stays a plain file name directly in its folder: not empty,
// not "." or "..", no "/", "\\" or NUL, not absolute.
bool is_safe_profile_name(std::string_view name);

// The reason with which a save refuses a name that is not safe.
inline constexpr std::string_view UNSAFE_PROFILE_NAME_TEXT =
    "Invalid profile name: it must not be empty, \".\" or \"..\", and must not contain \"/\", \"\\\" or a NUL "
    "character, so that the file stays in json-presets.";

}  // namespace korvelt
