/*
 * Loads the JSON document of interface texts and answers lookups in one language's part of it. A
 * document goes from read_translations through LanguageTable::choose into a table that owns its
 * data, and the lookups there all go through find. They throw when the chosen member is no object.
 * translated_text covers that path for a single text in one call and turns every standard
 * exception into the key's fallback.
 */
#include "i18n/translations.h"

#include <array>
#include <utility>

#include "util/convert.h"
#include "util/json_text.h"
#include "util/safe_file.h"
#include "util/utf8.h"

namespace korvelt {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 8> LANGUAGE_CODES = {{
    {"Englisch", "en"},
    {"Deutsch", "de"},
    {"French", "fr"},
    {"Slovak", "sk"},
    {"Italian", "it"},
    {"Czech", "cs"},
    {"Polish", "pl"},
    {"Spanish", "es"},
}};

}  // namespace

Json read_translations(const std::filesystem::path& file) {
    std::error_code ec;
    // With the error code passed in, a check that itself fails also yields false, so it is
    // reported as a missing file too.
    if (!std::filesystem::exists(file, ec)) throw TranslationsMissing("no file at " + file.string());
    std::string text;
    try {
        text = read_text_file(file);
    } catch (const std::exception& e) {
        throw TranslationsUnreadable(e.what());
    }
    // The JSON reader would skip a byte-order mark; the file format has none.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        throw TranslationsUnreadable("unexpected UTF-8 byte-order mark at the start of the file");
    // Runs before the parser, so the offset in the message counts bytes from the start of the
    // file.
    if (const size_t at = utf8_first_invalid(text); at != std::string_view::npos)
        throw TranslationsUnreadable("not UTF-8: invalid byte at offset " + std::to_string(at));
    try {
        return parse_json(text);
    } catch (const std::exception& e) {
        throw TranslationsUnreadable(e.what());
    }
}

std::string language_code(std::string_view name) {
    // The match is exact and case-sensitive: "Deutsch" gives "de", while "deutsch" drops through
    // to "en".
    for (const auto& [known, code] : LANGUAGE_CODES)
        if (name == known) return std::string(code);
    return "en";
}

LanguageTable LanguageTable::choose(const Json& translations, const std::string& code) {
    if (!translations.is_object())
        throw std::runtime_error("the translations are a " + std::string(translations.type_name()) +
                                 ", not an object of languages");
    // Presence alone decides. With {"de": null, "en": {...}} and code "de" the result is the null
    // table, not the English one, and its lookups then throw. The member is copied, so the table
    // may outlive the document.
    if (auto own = translations.find(code); own != translations.end()) return LanguageTable(*own);
    if (auto en = translations.find("en"); en != translations.end()) return LanguageTable(*en);
    return LanguageTable();
}

bool LanguageTable::empty() const { return !truthy(table_); }

const Json* LanguageTable::find(const TextKey& key) const {
    if (!table_.is_object())
        throw std::runtime_error("the language table is a " + std::string(table_.type_name()) + ", not an object");
    auto it = table_.find(std::string(key.name));
    // The pointer leads into table_ and is good only while this table lives. A key stored with
    // null still gives a non-null pointer, which is how callers tell it from an absent key.
    return it == table_.end() ? nullptr : &*it;
}

bool LanguageTable::has(const TextKey& key) const { return find(key) != nullptr; }

std::string LanguageTable::text(const TextKey& key) const { return text_or(key, key.fallback); }

std::string LanguageTable::text_or(const TextKey& key, std::string_view fallback) const {
    const Json* value = find(key);
    return value ? py_str(*value) : std::string(fallback);
}

std::vector<std::string> LanguageTable::durations() const {
    const Json* value = find(keys::CB_DAYS);
    // Only an absent key brings the defaults; a stored empty list gives an empty result.
    if (!value) return {keys::DEFAULT_DURATIONS.begin(), keys::DEFAULT_DURATIONS.end()};
    if (!value->is_array()) throw std::runtime_error("cb_days is a " + std::string(value->type_name()) + ", not a list");
    std::vector<std::string> texts;
    for (const Json& entry : *value) texts.push_back(py_str(entry));
    return texts;
}

std::string translated_text(const std::filesystem::path& file, const std::string& language, const TextKey& key) {
    try {
        const Json translations = read_translations(file);
        if (!translations.is_object()) return std::string(key.fallback);
        const auto member = translations.find(language);
        if (member == translations.end()) return std::string(key.fallback);
        // A member that is no object makes text throw, and the handler below turns that into the
        // fallback.
        return LanguageTable(*member).text(key);
    } catch (const std::exception&) {
        return std::string(key.fallback);
    }
}

}  // namespace korvelt
