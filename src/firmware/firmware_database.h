#pragma once
// The firmware database document (firmware_database.json): the catalogue of MicroPython
// images by MCU id. Read whole keeping every member in its order, written whole in the
// catalogue's own layout, so members no reader knows come back unchanged.

#include <filesystem>
#include <string>

#include "util/json.h"

namespace korvelt {

// Throws FileReadError or JsonTextError.
Json read_firmware_database(const std::filesystem::path& file);

// Four spaces of indent, non-ASCII as itself, members in their order, no final line end.
// Replaces the file whole through the safe writer (throws FileWriteError, the old file left
// whole).
void write_firmware_database(const std::filesystem::path& file, const Json& document);

// A member as the catalogue's readers show it (py_str), or the fallback when `object` is no
// object or lacks it.
std::string member_text(const Json& object, const char* key, const std::string& fallback = "None");

// A name that stays inside its folder: not empty, no "/", "\" or NUL, not "." or "..".
bool is_plain_name(const std::string& name);

}  // namespace korvelt
