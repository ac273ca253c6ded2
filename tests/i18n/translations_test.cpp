// The translations file: the shipped one against the key table, reading, and table lookups.

#include <gtest/gtest.h>

#include <set>

#include "i18n/translations.h"
#include "support/tk_fixture.h"
#include "util/json_text.h"

using namespace korvelt;
using namespace korvelt::testing;
namespace fs = std::filesystem;

namespace {

const fs::path SHIPPED = fs::path(KORVELT_SOURCE_DIR) / "resources" / "translations.json";

// Compares in both directions: a key missing from a language and a key that `KEY_TABLE` lacks both
// fail.
TEST(ShippedTranslations, EveryLanguageHoldsExactlyTheKeysTheStudioLooksUp) {
    // The raw bytes are checked first, because `read_translations` would reject a byte-order mark
    // with a less telling error.
    const std::string bytes = read_file(SHIPPED);
    ASSERT_NE(bytes.rfind("\xEF\xBB\xBF", 0), 0u) << "byte-order mark";
    const Json file = read_translations(SHIPPED);  // UTF-8 checked here
    ASSERT_TRUE(file.is_object());

    std::vector<std::string> codes;
    for (const auto& [code, table] : file.items()) codes.push_back(code);
    // The order counts too, so `Json` has to keep members as they stand in the file; a sorted
    // object would start with "cs".
    EXPECT_EQ(codes, (std::vector<std::string>{"en", "de", "fr", "sk", "it", "cs", "pl", "es"}));

    std::set<std::string> names;
    for (const TextKey* key : KEY_TABLE) names.insert(std::string(key->name));
    for (const auto& [code, table] : file.items()) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(table.is_object());
        std::set<std::string> present;
        for (const auto& [key, value] : table.items()) {
            present.insert(key);
            // The only key that holds a list. It needs exactly four entries in a fixed order,
            // since the switch carries the selected duration over by position.
            if (key == "cb_days") {
                ASSERT_TRUE(value.is_array());
                ASSERT_EQ(value.size(), 4u);
                // The space after each number keeps "3 " from matching a text such as "30 Days".
                const char* numbers[] = {"3 ", "5 ", "7 ", "14 "};
                for (size_t i = 0; i < 4; ++i) {
                    ASSERT_TRUE(value[i].is_string());
                    EXPECT_EQ(value[i].get<std::string>().rfind(numbers[i], 0), 0u) << value[i];
                }
            } else {
                EXPECT_TRUE(value.is_string()) << key;
            }
        }
        EXPECT_EQ(present, names);
    }
    // The languages whose duration lists the switch recognises use those very lists.
    EXPECT_EQ(file["de"]["cb_days"], Json({"3 Tage", "5 Tage", "7 Tage", "14 Tage"}));
    // Some texts occur in several lists, such as "3 Dni" in Slovak and Polish, but at the same
    // position, so it does not matter which list recognises them.
    EXPECT_EQ(file["sk"]["cb_days"], Json({"3 Dni", "5 Dní", "7 Dní", "14 Dní"}));
    EXPECT_EQ(file["cs"]["cb_days"], Json({"3 Dny", "5 Dní", "7 Dní", "14 Dní"}));
    EXPECT_EQ(file["pl"]["cb_days"], Json({"3 Dni", "5 Dni", "7 Dni", "14 Dni"}));
    // The English table keeps the window as the layout built it.
    EXPECT_EQ(file["en"]["lbl_table_channel"], "Channel");
    EXPECT_EQ(file["en"]["lbl_table_brightness"], "Brightness");
    EXPECT_EQ(file["en"]["ch1"], "Channel 1 – Cool White");
}

// A missing file has an exception type of its own, because the switch reports it with a different
// console line than a file it cannot read.
TEST(TranslationsFile, ReadingFailsOnAnythingButUtf8Json) {
    ScratchDir dir;
    EXPECT_THROW(read_translations(dir / "none.json"), TranslationsMissing);
    // A byte-order mark, a comma before a closing brace, a lone `\xFC` byte that is not valid
    // UTF-8, and no content at all.
    const std::pair<const char*, std::string> bad[] = {
        {"bom", "\xEF\xBB\xBF{\"en\": {}}"},
        {"syntax", "{\"en\": {\"a\": \"b\",}}"},
        {"latin-1", "{\"en\": {\"ch3\": \"Kanal 3 \xFC\"}}"},
        {"empty", ""},
    };
    for (const auto& [name, text] : bad) {
        write_file(dir / name, text);
        EXPECT_THROW(read_translations(dir / name), TranslationsUnreadable) << name;
    }
    write_file(dir / "list", "[1, 2]");
    // Reading accepts any JSON document; whether it is an object is checked only when
    // `LanguageTable::choose` picks a language.
    EXPECT_EQ(read_translations(dir / "list"), Json::array({1, 2}));
    // The path exists, so this counts as unreadable and not as missing.
    EXPECT_THROW(read_translations(dir.path()), TranslationsUnreadable);  // a folder
}

TEST(TranslationsFile, LanguageNamesGiveCodesAndEverythingElseEnglish) {
    // Names must match exactly, including case. "English" is not a known name either and gives
    // "en" only through the fallback, as "deutsch" does.
    const std::pair<const char*, const char*> cases[] = {
        {"Englisch", "en"}, {"Deutsch", "de"}, {"French", "fr"}, {"Slovak", "sk"}, {"Italian", "it"},
        {"Czech", "cs"},    {"Polish", "pl"},  {"Spanish", "es"}, {"English", "en"}, {"deutsch", "en"}, {"", "en"}};
    for (const auto& [name, code] : cases) EXPECT_EQ(language_code(name), code) << name;
}

TEST(LanguageTable, TheOwnMemberWinsWhateverItHoldsThenEnglish) {
    const Json file = parse_json(R"({"de": {}, "en": {"btn_load": "EN"}, "fr": null, "it": "x", "es": {"btn_load": ""}})");
    // Presence decides, not content: an empty or null member is still chosen and gives an empty
    // table, although English has texts. Only a language without a member, like "pl", gets the
    // English table.
    EXPECT_TRUE(LanguageTable::choose(file, "de").empty());
    EXPECT_TRUE(LanguageTable::choose(file, "fr").empty());
    EXPECT_EQ(LanguageTable::choose(file, "pl").text(keys::BTN_LOAD), "EN");
    EXPECT_EQ(LanguageTable::choose(file, "es").text(keys::BTN_LOAD), "");  // present and empty
    // A key missing from the chosen table takes the built-in text.
    EXPECT_EQ(LanguageTable::choose(file, "es").text(keys::BTN_SAVE), "💾 SAVE");
    EXPECT_TRUE(LanguageTable::choose(parse_json(R"({"de": {}})"), "sk").empty());
    // A member that is no object fails at its first lookup; a document that is none at once.
    const LanguageTable text_member = LanguageTable::choose(file, "it");
    EXPECT_FALSE(text_member.empty());
    EXPECT_THROW(text_member.text(keys::BTN_LOAD), std::runtime_error);
    EXPECT_THROW(LanguageTable::choose(Json::array({1}), "en"), std::runtime_error);
    // These values count as "no table" whatever their type, while the non-empty string above does
    // not and fails later.
    for (const char* falsy : {"0", "false", "\"\"", "[]", "{}"})
        EXPECT_TRUE(LanguageTable(parse_json(falsy)).empty()) << falsy;
}

TEST(LanguageTable, ValuesThatAreNoTextShowTheirTextForm) {
    const LanguageTable table(parse_json(
        R"({"btn_load": 5, "btn_save": true, "btn_sync": null, "btn_live": 2.5, "cb_days": [3, "5 Dias"]})"));
    // A null value is still present, so it shows as "None" instead of falling back to the built-in
    // caption.
    EXPECT_EQ(table.text(keys::BTN_LOAD), "5");
    EXPECT_EQ(table.text(keys::BTN_SAVE), "True");
    EXPECT_EQ(table.text(keys::BTN_SYNC), "None");
    EXPECT_EQ(table.text(keys::BTN_LIVE), "2.5");
    // Entries of the list are converted one by one, like single texts. Without the key, the four
    // built-in durations are used.
    EXPECT_EQ(table.durations(), (std::vector<std::string>{"3", "5 Dias"}));
    EXPECT_EQ(LanguageTable(Json::object()).durations(),
              (std::vector<std::string>{"3 Days", "5 Days", "7 Days", "14 Days"}));
    // A string is not treated as a list of one; the caller gets an exception and must choose a
    // duration itself.
    EXPECT_THROW(LanguageTable(parse_json(R"({"cb_days": "7 Days"})")).durations(), std::runtime_error);
}

}  // namespace
