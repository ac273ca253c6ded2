/*
 * Holds compile-time data only. The constants are inline, so all sources including the header
 * share one object per key and can refer to it by pointer, as the channel keys, the loops of the
 * right panel and the array at the end do. A new key takes two steps, the constant and its entry
 * in that array; the array's length is deduced, so a forgotten entry still compiles. Several
 * captions are also what the window walks later search for, which limits how they may be worded.
 */
#pragma once
// Every key the studio looks up in translations.json, with the text it shows when the
// language's table lacks the key. Lookups take these constants, never a bare key, so this
// list is the whole vocabulary of the file.

#include <array>
#include <string_view>

namespace korvelt {

// Owns neither text: both views must point to storage that lives as long as the program, as the
// literals below do.
struct TextKey {
    std::string_view name;
    // Empty for three keys whose default is not a single fixed text: the two upload keys and the
    // duration list.
    std::string_view fallback;
};

namespace keys {

// Template tooltips: a heading and a description.
inline constexpr TextKey TT_AMAZONAS{"tt_amazonas", "🌿 Amazonas-Wildnis:\nWarm, soft blackwater spectrum focused on rich root brown."};
inline constexpr TextKey TT_MARINE{"tt_marine", "🌊 Marine-Coral:\nCool, deep blue reef spectrum with maximized actinic growth for corals."};
inline constexpr TextKey TT_MALAWI{"tt_malawi", "🐠 Malawi-Cichlid:\nBright canyon lighting with enhanced cyan to prevent algae growth."};
inline constexpr TextKey TT_TANGANJIKA{"tt_tanganjika", "🪨 Tanganjika-Rock:\nClear, deep rocky zone spectrum with reduced red color channels."};
inline constexpr TextKey TT_ASIA{"tt_asia", "🎋 Asia-Blackwater:\nDimmed tea-brown environment with warm sun-plateau for anabantoidei."};
// The template tooltips reach the window through the loop in tooltip_entries, which also fixes
// their order, so a further one has to be added there too.
inline constexpr TextKey TT_AQUASCAPE{"tt_aquascape", "☀️ High-Tech-Aquascape:\nBrutal high-power full spectrum at 100% for extreme plant growth."};

// Toolbar. The upload caption has no fallback of its own (see upload_text).
inline constexpr TextKey BTN_LOAD{"btn_load", "📂 LOAD"};
inline constexpr TextKey BTN_SAVE{"btn_save", "💾 SAVE"};
inline constexpr TextKey BTN_LIVE{"btn_live", "👁️ MIX"};
// Read by the MIX button at each hover. The entry of the same name in tooltip_entries is a
// separate, fixed English text and does not use this constant.
inline constexpr TextKey TT_LIVE{"tt_live", "Live Light Mix"};
inline constexpr TextKey UPLOAD{"upload", ""};
// Looked up with text_or, whose second argument stands in for the empty fallback, because the
// default depends on the language code.
inline constexpr TextKey BTN_UPLOAD{"btn_upload", ""};
inline constexpr TextKey BTN_SYNC{"btn_sync", "🕒 SYNC"};
inline constexpr TextKey BTN_DELETE{"btn_delete", "🗑️ DELETE"};

// Channel bars.
inline constexpr TextKey LBL_TABLE_CHANNEL{"lbl_table_channel", "Kanal"};
inline constexpr TextKey LBL_TABLE_BRIGHTNESS{"lbl_table_brightness", "Helligkeit"};
// The captions contain "Channel N", which is how channel_captioned finds the label again, both on
// the second walk and on a later switch. A translation needs "Canal N", "Channel N" or "Kanal N"
// with the right number for the same reason; "Channel 3 – Red" leads to index 2.
inline constexpr TextKey CH1{"ch1", "Channel 1 – Cool White"};
inline constexpr TextKey CH2{"ch2", "Channel 2 – Warm White"};
inline constexpr TextKey CH3{"ch3", "Channel 3 – Red"};
inline constexpr TextKey CH4{"ch4", "Channel 4 – Green"};
inline constexpr TextKey CH5{"ch5", "Channel 5 – Blue"};

// Left panel; the slot delete button shares its key with the toolbar's.
inline constexpr TextKey LBL_GERAT{"lbl_gerat", "DEVICE"};
inline constexpr TextKey LBL_MODI{"lbl_modi", "MODI"};
inline constexpr TextKey LBL_STATUS_LOG{"lbl_status_log", "STATUS / LOG"};
inline constexpr TextKey BTN_NEW{"btn_new", "📄 NEW PRESET"};
inline constexpr TextKey BTN_NAME{"btn_name", "✏️ RENAME"};
// The fallbacks differ only while the table lacks btn_delete; once it has the key, the slot button
// and the toolbar button show the same text.
inline constexpr TextKey BTN_DELETE_SLOT{"btn_delete", "❌ DELETE"};
inline constexpr TextKey BTN_COPY{"btn_copy", "■ COPY"};
inline constexpr TextKey BTN_WIFI_CONFIG{"btn_wifi_config", "⚙ WiFi Config"};
inline constexpr TextKey BTN_CLOSE_WIFI{"btn_close_wifi", "❌ Close WiFi"};
inline constexpr TextKey LBL_TIMEPOINTS_LIST{"lbl_timepoints_list", "── TIME POINTS (JSON SCHEDULE) ──"};

// Editor hint and simulation panel.
inline constexpr TextKey HINT_TEXT{"hint_text",
                                   "Click = Step  |  Drag = move |  Right-click = delete  |  Mouse wheel = brightness"};
// The second walk knows the button by the capitals PLAY or START in its current text, so a
// translation has to contain one of them to be found on the next switch.
inline constexpr TextKey BTN_SIM_PLAY{"btn_sim_play", "▶ PLAY"};
// Found by RESET not preceded by P, and only after the PLAY and START rule has failed, so this
// caption must contain neither of those words.
inline constexpr TextKey BTN_SIM_RESET{"btn_sim_reset", "🔄 RESET"};
inline constexpr TextKey LBL_SIM_SPEED{"lbl_sim_speed", "Speed:"};
// Recognised by "Simulation -", "Simulations-" or "Daily Schedule"; a translation keeps one of
// these to stay replaceable.
inline constexpr TextKey LBL_SIM_TITLE{"lbl_sim_title", "Simulation - Daily Schedule"};

// Right panel. The duration list is the one value that is a list of texts.
inline constexpr TextKey LBL_AI_TITLE{"lbl_ai_title", "🤖 AI LIGHT ASSISTANT"};
inline constexpr TextKey LBL_ACCLIM_TITLE{"lbl_acclim_title", "🐠 FISH ACCLIMATIZATION"};
// In capitals this title does not meet the case-sensitive "Simulation -" rule, so the second walk
// leaves it alone.
inline constexpr TextKey LBL_WEATHER_TITLE{"lbl_weather_title", "🌦️ WEATHER SIMULATION"};
inline constexpr TextKey LBL_QUICK_TEMPLATES{"lbl_quick_templates", "🌿 QUICK TEMPLATES & LIVE ENGINES"};
inline constexpr TextKey BTN_LAUNCH_AI{"btn_launch_ai", "⚡ Launch AI Assistant"};
inline constexpr TextKey LBL_DURATION{"lbl_duration", "Duration:"};
inline constexpr TextKey CB_DAYS{"cb_days", ""};
// Positions 0 to 3 stand for 3, 5, 7 and 14 days, the same columns as in KNOWN_DURATIONS. A
// translated list must keep this order and length, since the chosen duration moves by position:
// "14 Dní" at 3 becomes entry 3 of the new list.
inline constexpr std::array<std::string_view, 4> DEFAULT_DURATIONS = {"3 Days", "5 Days", "7 Days", "14 Days"};
inline constexpr TextKey LBL_CLOUD_DRIFT{"lbl_cloud_drift", "☁️ Cloud Drift:"};
inline constexpr TextKey LBL_THUNDERSTORM{"lbl_thunderstorm", "⚡ Thunderstorm:"};
// Shared by the clouds and storm toggles; the acclimatization switch takes its captions from
// acclim_toggle_look instead.
inline constexpr TextKey BTN_STATUS_ON{"btn_status_on", "ON"};
inline constexpr TextKey BTN_STATUS_OFF{"btn_status_off", "OFF"};
inline constexpr TextKey BTN_TEMP_MARINE{"btn_temp_marine", "🪸 Marine Coral Reef"};
inline constexpr TextKey BTN_TEMP_MALAWI{"btn_temp_malawi", "🐟 Malawi Cichlid Lakes"};

}  // namespace keys

// The key table: every constant above.
inline constexpr std::array KEY_TABLE = {
    &keys::TT_AMAZONAS, &keys::TT_MARINE, &keys::TT_MALAWI, &keys::TT_TANGANJIKA, &keys::TT_ASIA,
    &keys::TT_AQUASCAPE, &keys::BTN_LOAD, &keys::BTN_SAVE, &keys::BTN_LIVE, &keys::TT_LIVE, &keys::UPLOAD,
    &keys::BTN_UPLOAD, &keys::BTN_SYNC, &keys::BTN_DELETE, &keys::LBL_TABLE_CHANNEL, &keys::LBL_TABLE_BRIGHTNESS,
    &keys::CH1, &keys::CH2, &keys::CH3, &keys::CH4, &keys::CH5, &keys::LBL_GERAT, &keys::LBL_MODI,
    &keys::LBL_STATUS_LOG, &keys::BTN_NEW, &keys::BTN_NAME, &keys::BTN_DELETE_SLOT, &keys::BTN_COPY,
    &keys::BTN_WIFI_CONFIG, &keys::BTN_CLOSE_WIFI, &keys::LBL_TIMEPOINTS_LIST, &keys::HINT_TEXT,
    &keys::BTN_SIM_PLAY, &keys::BTN_SIM_RESET, &keys::LBL_SIM_SPEED, &keys::LBL_SIM_TITLE, &keys::LBL_AI_TITLE,
    &keys::LBL_ACCLIM_TITLE, &keys::LBL_WEATHER_TITLE, &keys::LBL_QUICK_TEMPLATES, &keys::BTN_LAUNCH_AI,
    &keys::LBL_DURATION, &keys::CB_DAYS, &keys::LBL_CLOUD_DRIFT, &keys::LBL_THUNDERSTORM, &keys::BTN_STATUS_ON,
    &keys::BTN_STATUS_OFF, &keys::BTN_TEMP_MARINE, &keys::BTN_TEMP_MALAWI,
};

}  // namespace korvelt
