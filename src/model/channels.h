#pragma once
// The light channels: how many there are, how many steps a profile holds, and the
// names and colours a new project starts with.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace korvelt {

inline constexpr int NUM_CH = 5;      // K1 cold white, K2 warm white, K3 red, K4 green, K5 blue
inline constexpr int MAX_STEPS = 48;  // the most steps a mode is meant to hold

inline constexpr std::array<std::string_view, NUM_CH> DEFAULT_CH_COLORS = {"#E8F4FF", "#F4C17F", "#FF4422",
                                                                           "#00CC44", "#3399FF"};

// The built-in channel names as the interface shows them: in German for "de", in English for
// every other language; and the names a new project gets until the first language switch.
inline constexpr std::array<std::string_view, NUM_CH> channels_de = {
    "Kanal 1 – Kaltweiß", "Kanal 2 – Warmweiß", "Kanal 3 – Rot", "Kanal 4 – Grün", "Kanal 5 – Blau"};
inline constexpr std::array<std::string_view, NUM_CH> channels_en = {
    "Channel 1 – Cool White", "Channel 2 – Warm White", "Channel 3 – Red", "Channel 4 – Green", "Channel 5 – Blue"};
inline constexpr std::array<std::string_view, NUM_CH> STARTUP_CH_NAMES = {
    "Canal 1 – Cool White", "Canal 2 – Warm White", "Canal 3 – Red", "Canal 4 – Green", "Canal 5 – Blue"};

// channels_de for "de", channels_en for every other language.
inline const std::array<std::string_view, NUM_CH>& builtin_channel_names(std::string_view lang) {
    return lang == "de" ? channels_de : channels_en;
}

// True for a name in the default style, which displays replace by the channel's name in the
// interface language: one holding "Canal", "Channel" or "Kanal" (case-sensitive).
bool names_default_channel(std::string_view name);

// DEFAULT_CH_NAMES: the channel names new projects copy. Starts as STARTUP_CH_NAMES; the
// language switch replaces it. GUI thread only.
const std::vector<std::string>& default_ch_names();
// Replaces DEFAULT_CH_NAMES; throws std::invalid_argument unless `names` holds NUM_CH texts.
// Existing projects keep their own copies.
void set_default_ch_names(std::vector<std::string> names);

}  // namespace korvelt
