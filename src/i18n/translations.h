#pragma once
// The interface texts of translations.json: {"<language code>": {"<key>": "<text>", ...}, ...}.
// The file ships with the program and is only read, afresh each time.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/text_keys.h"
#include "util/json.h"

namespace korvelt {

// The file is not there.
struct TranslationsMissing : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// The file could not be read, is no UTF-8, starts with a byte-order mark or is no JSON.
struct TranslationsUnreadable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The whole document, of whatever JSON type.
Json read_translations(const std::filesystem::path& file);

// The code of a language name ("Deutsch" gives "de"); "en" for every name not known,
// "English" included.
std::string language_code(std::string_view name);

// The texts of one language. A key the table holds is used whatever its value: an empty
// text stays empty and a value that is no text shows as its text form ("5", "True").
class LanguageTable {
public:
    LanguageTable() = default;
    explicit LanguageTable(Json table) : table_(std::move(table)) {}

    // The table chosen for `code`: its own member whatever it holds, else "en", else an
    // empty table. Throws std::runtime_error for a document that is no object.
    static LanguageTable choose(const Json& translations, const std::string& code);

    // False for an empty object and for a member such as null, false, 0, "" or [].
    bool empty() const;
    bool has(const TextKey& key) const;
    // The text under the key, or its fallback. Throws std::runtime_error while the table
    // is a value other than an object.
    std::string text(const TextKey& key) const;
    std::string text_or(const TextKey& key, std::string_view fallback) const;
    // The duration texts under cb_days (each element's text form), or DEFAULT_DURATIONS;
    // throws std::runtime_error when the value is no list.
    std::vector<std::string> durations() const;

private:
    const Json* find(const TextKey& key) const;
    Json table_ = Json::object();
};

// The text under `key` in the member named `language` only (no "en" stand-in), or the
// key's fallback when the file, the member or the key is missing or the file can't be read.
std::string translated_text(const std::filesystem::path& file, const std::string& language, const TextKey& key);

}  // namespace korvelt
