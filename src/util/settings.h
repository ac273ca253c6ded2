#pragma once
// Settings come from the process environment, which the working directory's .env file
// fills at start. Nothing here ever prints a value: some settings are secrets.
//
// The environment is filled once, on the main thread, before any other thread starts;
// after that it is only read, so the getters are safe from any thread.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvelt::settings {

// The KEY=VALUE pairs of a .env text, in file order.
// - Blank lines and lines starting with "#" are skipped; "export " before a key is allowed.
// - A key is letters, digits and "_", not starting with a digit; space around it is dropped.
// - "double quoted" values know the escapes \n \t \r \" and \\ (any other backslash stays);
//   'single quoted' values are literal. A quoted value ends on its line; only space and a
//   "# comment" may follow it.
// - Unquoted values lose surrounding space and a trailing " # comment" (a "#" right after
//   text, as in "a#b", is part of the value).
// - Malformed lines (no "=", a bad key, an open quote, text after the closing quote, a NUL)
//   are skipped. A UTF-8 byte order mark and CR line ends are accepted.
std::vector<std::pair<std::string, std::string>> parse_env_text(std::string_view text);

// Adds the file's pairs to the process environment. A variable that was already set before
// the call keeps its value; of a key repeated in the file the last value counts. A missing
// file loads nothing. Returns the number of variables set. Throws FileReadError when the
// file exists but cannot be read (a folder, no permission).
int load_env_file(const std::filesystem::path& file);

// The value, or nothing when the variable is unset or empty.
std::optional<std::string> get(std::string_view name);
// The value with an empty one kept: for the one setting where empty means "send nothing".
std::optional<std::string> get_raw(std::string_view name);
// get(), or the fallback.
std::string get_or(std::string_view name, std::string_view fallback);
// A whole number (space around it and a sign allowed), or the fallback when the value is
// unset, empty, not a whole number or out of the int range.
int get_int(std::string_view name, int fallback);

// True for the settings whose values must never be logged or handed to child processes:
// every KORVELT_..._KEY.
bool is_secret(std::string_view name);

}  // namespace korvelt::settings
