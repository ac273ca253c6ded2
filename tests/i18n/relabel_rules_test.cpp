// The language switch's decisions on texts, without a window.

#include <gtest/gtest.h>

#include "i18n/relabel_rules.h"
#include "util/json_text.h"

using namespace korvelt;

namespace {

// The text holds the members of a single language, not a whole translations file, so no choice of
// language is involved.
LanguageTable table(const char* json) { return LanguageTable(parse_json(json)); }

TEST(RelabelRules, UploadCaptionPrecedence) {
    // "upload" comes before "btn_upload", and an empty text that is present still wins. Without
    // either key the code decides: "en" gives the English caption, the other codes tried here the
    // German one. `{"other": 1}` is a table that has members but not the wanted ones.
    struct Case {
        const char *json, *code, *caption;
    } cases[] = {
        {R"({"upload": "A", "btn_upload": "B"})", "de", "A"},
        {R"({"upload": "", "btn_upload": "B"})", "en", ""},
        {R"({"btn_upload": "B"})", "fr", "B"},
        {R"({"other": 1})", "en", "⚡ UPLOAD"},
        {R"({"other": 1})", "de", "⚡ HOCHLADEN"},
        {R"({"other": 1})", "es", "⚡ HOCHLADEN"},
    };
    for (const Case& c : cases) EXPECT_EQ(upload_text(table(c.json), c.code), c.caption) << c.json << " " << c.code;
}

TEST(RelabelRules, TheTooltipMappingHasElevenFixedTextsThenTheTemplates) {
    // `tt_asia` is a template tooltip and takes the table's text; `tt_upload` is one of the fixed
    // ones, so its entry in the table has no effect.
    const auto entries = tooltip_entries(table(R"({"tt_asia": "Asia", "tt_upload": "ignored"})"));
    // Must stop on a different count, as the loop below reads `order` with the same index.
    ASSERT_EQ(entries.size(), 17u);
    const char* order[] = {"tt_load",       "tt_save",       "tt_new",       "tt_live",     "tt_delete",
                           "tt_sync",       "tt_upload",     "tt_wifi",      "tt_ssid_input", "tt_pass_input",
                           "tt_send_cred",  "tt_amazonas",   "tt_marine",    "tt_malawi",   "tt_tanganjika",
                           "tt_asia",       "tt_aquascape"};
    for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i].first, order[i]);
    EXPECT_EQ(entries[6].second,
              "Left-click: Connect & upload active profile via JSON\nRight-click: Push single slots isolated strictly as JSON");
    EXPECT_EQ(entries[15].second, "Asia");
    EXPECT_EQ(entries[11].second, "🌿 Amazonas-Wildnis:\nWarm, soft blackwater spectrum focused on rich root brown.");
}

TEST(RelabelRules, ChannelCaptionsAndBuiltInNames) {
    // Channels count from 0. "Channel 12 deep" gives 0 because it contains "Channel 1", and
    // "Channel 3 / Channel 2" gives 1 because the lower channel is tried first, not the first in
    // the text. Case, the space and accents all matter.
    const std::pair<const char*, std::optional<int>> captions[] = {
        {"Canal 1 – Cool White", 0}, {"Kanal 4", 3},           {"Channel 12 deep", 0},
        {"Channel 3 / Channel 2", 1}, {"channel 2", std::nullopt}, {"Kanál 2 – Teplá bílá", std::nullopt},
        {"Channel2", std::nullopt},  {"", std::nullopt}};
    for (const auto& [text, channel] : captions) EXPECT_EQ(channel_captioned(text), channel) << text;

    // The whole text must match a built-in name of that very channel: a trailing space is enough
    // to make it the user's own, and "Kanal 5 – Blau" belongs to index 4, not 5.
    struct Name {
        const char* text;
        int ch;
        bool built_in;
    } names[] = {
        {"Canal 3 – Red", 2, true},       {"Channel 3 – Red", 2, true},  {"Kanal 3 – Rot", 2, true},
        {"Channel 3 – Red", 1, false},    {"Moon White", 0, false},      {"Channel 1 – Cool White ", 0, false},
        {"Sky White Channel 1", 0, false}, {"Kanal 5 – Blau", 5, false},
    };
    for (const Name& n : names) EXPECT_EQ(is_builtin_channel_name(n.text, n.ch), n.built_in) << n.text << " " << n.ch;
}

TEST(RelabelRules, TheLowerPanelWalkTakesTheFirstRuleATextMeets) {
    const LanguageTable none = table(R"({"other": 1})");
    const LanguageTable german = table(R"({"btn_sim_play": "▶ START", "lbl_sim_speed": "Geschwindigkeit:",
                                           "lbl_sim_title": "Simulation - Tagesablauf", "btn_sim_reset": ""})");
    // In `changed`, `nullopt` leaves the widget alone while "" empties its caption. A channel
    // caption goes before PLAY, and PLAY before RESET. The RESET inside "NEW PRESET" does not
    // count. The German speed label is shortened to "Geschw.:", which is not matched again.
    struct Case {
        const char* text;
        const LanguageTable& table;
        const char* code;
        std::optional<std::string> changed;
    } cases[] = {
        {"📄 RESET", none, "en", "🔄 RESET"},
        {"📄 NEW PRESET", none, "en", std::nullopt},
        {"PRESET RESET", german, "de", ""},
        {"Simulation – Daily Schedule", none, "en", "Simulation - Daily Schedule"},
        {"Simulations-Tag", german, "de", "Simulation - Tagesablauf"},
        {"Speed:", german, "de", "Geschw.:"},
        {"Geschwindigkeit:", none, "de", "Speed:"},
        {"▶ PLAY and RESET", none, "en", "▶ PLAY"},
        {"⏸ PAUSE", none, "en", std::nullopt},
        {"START", german, "de", "▶ START"},
        {"Channel 2 PLAY", german, "de", "Kanal 2 – Warmweiß"},
        {"Kanal 5 – Blau", none, "fr", "Channel 5 – Blue"},
        {"Geschw.:", german, "de", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(lower_panel_text(c.text, c.table, c.code), c.changed) << c.text;
}

TEST(RelabelRules, TheDurationKeepsItsPositionOrItsNumberOfDays) {
    const std::vector<std::string> english = {"3 Days", "5 Days", "7 Days", "14 Days"};
    // A text from a known list keeps its position. Otherwise its number of days is kept, even one
    // the list lacks, such as "10 Days"; a text without a number gives "7 Days".
    const std::pair<const char*, const char*> cases[] = {
        {"14 Tage", "14 Days"}, {"5 Dní", "5 Days"}, {"3 Dny", "3 Days"},  {"7 Dni", "7 Days"},
        {"3 Jours", "3 Days"},  {"14 Días", "14 Days"}, {"10 Days", "10 Days"}, {"2.5 Days", "2.5 Days"},
        {"abc", "7 Days"},      {"", "7 Days"},
    };
    for (const auto& [current, selected] : cases)
        EXPECT_EQ(duration_to_select(current, english), selected) << current;
    EXPECT_EQ(known_duration_position("5 Dní"), 1u);
    // French is not among the known lists, so "3 Jours" above is resolved by its number, not its
    // position.
    EXPECT_EQ(known_duration_position("7 Jours"), std::nullopt);
    // A position past the end throws, and the caller has to handle it. "10 Days" has no position,
    // so a short list does not matter to it.
    EXPECT_THROW(duration_to_select("14 Tage", {"3 Days", "5 Days"}), std::out_of_range);
    EXPECT_EQ(duration_to_select("10 Days", {"3 Days"}), "10 Days");
}

}  // namespace
