#pragma once
// The interface texts of translations.json: {"<language>": {"<key>": "<text>", ...}, ...}.
// The file ships with the program and may be missing.

#include <filesystem>
#include <optional>
#include <string>

namespace korvelt {

// The text stored under `key` for `language`; nothing when the file is missing or
// unreadable, is no JSON object, has no object for the language, or the value is no text.
// Never throws: every caller falls back to its built-in text.
std::optional<std::string> translated_text(const std::filesystem::path& file, const std::string& language,
                                           const std::string& key);

}  // namespace korvelt
