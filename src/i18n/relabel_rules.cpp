/*
 * Maps the text a widget shows now, plus the language table, to the text it should show next,
 * keeping no state between calls. Captions are recognised by case-sensitive substring, which
 * tolerates symbols and extra words around them, while built-in channel names and known durations
 * must match exactly. channel_captioned serves both walks: alone in the first, and as the leading
 * rule of lower_panel_text in the second. A duration goes through the known lists first and
 * through its number of days only when they fail.
 */
#include "i18n/relabel_rules.h"

#include <array>
#include <stdexcept>

#include "model/channels.h"
#include "simulation/acclimatization.h"

namespace korvelt {

namespace {

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

bool contains_any(std::string_view text, std::initializer_list<std::string_view> parts) {
    for (std::string_view part : parts)
        if (contains(text, part)) return true;
    return false;
}

// "RESET" standing anywhere but at the end of "PRESET".
bool names_reset(std::string_view text) {
    // Going on from at + 1 lets a later free-standing word count: "📄 NEW PRESET" gives false,
    // "PRESET RESET" true. The test for at == 0 comes first so that text[at - 1] is not read
    // before the start.
    for (size_t at = text.find("RESET"); at != std::string_view::npos; at = text.find("RESET", at + 1))
        if (at == 0 || text[at - 1] != 'P') return true;
    return false;
}

using DurationList = std::array<std::string_view, 4>;
// The column is what carries a choice from one language to another, so entry i of each row must be
// the length DURATION_DAYS[i]. Texts shared by two rows, such as "3 Dni" or "5 Dní", stand in the
// same column, so it does not matter which row is found first.
constexpr std::array<DurationList, 5> KNOWN_DURATIONS = {{
    {"3 Days", "5 Days", "7 Days", "14 Days"},
    {"3 Tage", "5 Tage", "7 Tage", "14 Tage"},
    {"3 Dni", "5 Dní", "7 Dní", "14 Dní"},
    {"3 Dny", "5 Dní", "7 Dní", "14 Dní"},
    {"3 Dni", "5 Dni", "7 Dni", "14 Dni"},
}};
// Whole numbers this small are exact as doubles, which is why duration_to_select can compare them
// with ==.
constexpr std::array<double, 4> DURATION_DAYS = {3, 5, 7, 14};

}  // namespace

std::string upload_text(const LanguageTable& table, const std::string& code) {
    // Asking has first keeps the empty fallback of keys::UPLOAD from becoming the caption when the
    // table lacks the key.
    if (table.has(keys::UPLOAD)) return table.text(keys::UPLOAD);
    return table.text_or(keys::BTN_UPLOAD, code == "en" ? "⚡ UPLOAD" : "⚡ HOCHLADEN");
}

std::vector<std::pair<std::string, std::string>> tooltip_entries(const LanguageTable& table) {
    std::vector<std::pair<std::string, std::string>> entries = {
        {"tt_load", "Open & load a local 5-channel JSON lighting profile"},
        {"tt_save", "Save current workspace curves safely as a JSON file"},
        {"tt_new", "Clear current workspace and initialize fresh JSON structure"},
        {"tt_live", "Live-Mix: Tweak aquarium channels live in real-time"},
        {"tt_delete", "Wipe active preset from slot memory"},
        {"tt_sync", "Sync app time with Trelio Mini onboard clock"},
        {"tt_upload",
         "Left-click: Connect & upload active profile via JSON\nRight-click: Push single slots isolated strictly as JSON"},
        {"tt_wifi", "Scan local WiFi nodes for Trelio Mini ESP32 controller"},
        {"tt_ssid_input", "Enter your home network SSID / name"},
        {"tt_pass_input", "Enter your home network WPA2 password"},
        {"tt_send_cred", "Flash WiFi credentials permanently to the controller storage"},
    };
    // The key's name serves twice, as the lookup in the table and as the name of the tooltip
    // entry.
    for (const TextKey* key : {&keys::TT_AMAZONAS, &keys::TT_MARINE, &keys::TT_MALAWI, &keys::TT_TANGANJIKA,
                               &keys::TT_ASIA, &keys::TT_AQUASCAPE})
        entries.emplace_back(std::string(key->name), table.text(*key));
    return entries;
}

std::optional<int> channel_captioned(std::string_view text) {
    for (int ch = 0; ch < NUM_CH; ++ch) {
        // Captions count from one, ch from zero: "Channel 3 – Red" is met at ch 2, with " 3".
        const std::string number = " " + std::to_string(ch + 1);
        for (std::string_view word : {"Canal", "Channel", "Kanal"})
            if (contains(text, std::string(word) + number)) return ch;
    }
    return std::nullopt;
}

bool is_builtin_channel_name(std::string_view text, int ch) {
    // Must stay ahead of the comparisons, which index three arrays with ch.
    if (ch < 0 || ch >= NUM_CH) return false;
    return text == STARTUP_CH_NAMES[ch] || text == channels_en[ch] || text == channels_de[ch];
}

std::optional<std::string> lower_panel_text(std::string_view text, const LanguageTable& table,
                                            const std::string& code) {
    // The channel name follows the language code; the rules below start from the table.
    if (const auto ch = channel_captioned(text)) return std::string(builtin_channel_names(code)[*ch]);
    if (contains_any(text, {"PLAY", "START"})) return table.text(keys::BTN_SIM_PLAY);
    if (names_reset(text)) return table.text(keys::BTN_SIM_RESET);
    if (contains_any(text, {"Speed:", "Geschwindigkeit:"})) {
        std::string speed = table.text(keys::LBL_SIM_SPEED);
        return contains(speed, "Geschwindigkeit") ? "Geschw.:" : speed;
    }
    if (contains_any(text, {"Simulation -", "Simulations-", "Daily Schedule"})) return table.text(keys::LBL_SIM_TITLE);
    return std::nullopt;
}

std::optional<size_t> known_duration_position(std::string_view text) {
    for (const DurationList& list : KNOWN_DURATIONS)
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == text) return i;
    return std::nullopt;
}

std::string duration_to_select(std::string_view current, const std::vector<std::string>& values) {
    std::optional<size_t> position = known_duration_position(current);
    if (!position) {
        // For a text outside the known lists, the days decide: a text that yields 14 takes
        // position 3, one that yields 10 matches no column and is returned unchanged.
        const double days = acclimation_days_at_switch_on(current);
        for (size_t i = 0; i < DURATION_DAYS.size() && !position; ++i)
            if (days == DURATION_DAYS[i]) position = i;
        if (!position) return std::string(current);  // a length of its own, as restored
    }
    // The list is not assumed to have four entries. In the right panel the throw lands in the
    // handler of acclimatization, which sets "7 Days".
    if (*position >= values.size())
        throw std::out_of_range("the duration list has no entry " + std::to_string(*position));
    return values[*position];
}

}  // namespace korvelt
