#pragma once
// The dialog kit's colour tables: the neon palette and the styles the installer overlay,
// port selector and firmware windows take from it. Built once, never changed.

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string_view>

namespace korvelt::dialogs {

struct NamedColor {
    std::string_view name;
    std::string_view color;  // "#RRGGBB", passed to Tk unchanged
};

// A small ordered map from name to colour; operator[] throws std::out_of_range on a
// name it does not hold.
template <std::size_t N>
struct ColorTable {
    std::array<NamedColor, N> entries;

    constexpr std::string_view operator[](std::string_view name) const {
        for (const NamedColor& e : entries)
            if (e.name == name) return e.color;
        throw std::out_of_range("no colour named \"" + std::string(name) + "\"");
    }
    constexpr bool contains(std::string_view name) const {
        for (const NamedColor& e : entries)
            if (e.name == name) return true;
        return false;
    }
    constexpr std::size_t size() const { return N; }
    constexpr auto begin() const { return entries.begin(); }
    constexpr auto end() const { return entries.end(); }
};

// Family, size, weight ("bold" or "normal").
struct FontSpec {
    std::string_view family;
    int size;
    std::string_view weight;
};

inline constexpr ColorTable<13> CYBER_COLORS{{{
    {"neon_green", "#00CC66"},
    {"matrix_green", "#00FF88"},
    {"aqua", "#00FFCC"},
    {"cyan", "#00CCFF"},
    {"blue", "#0088FF"},
    {"violet", "#AA55FF"},
    {"purple", "#CC88FF"},
    {"orange", "#FF9900"},
    {"red", "#FF3355"},
    {"white", "#E8FFF5"},
    {"black", "#090A10"},
    {"dark", "#11131C"},
    {"panel", "#151824"},
}}};

// Cyan through green to yellow.
inline constexpr std::array<std::string_view, 5> CYBER_PROGRESS_GRADIENT{"#00FFFF", "#00FFAA", "#00FF55", "#AAFF00",
                                                                         "#FFFF00"};

inline constexpr ColorTable<4> CYBER_STATUS{{{
    {"normal", "#AAAAAA"},
    {"success", "#00FF66"},
    {"warning", "#FFCC00"},
    {"error", "#FF3366"},
}}};

struct TextStyle {
    std::string_view color;
    FontSpec font;
};

inline constexpr TextStyle CYBER_PROGRESS_TEXT{"#FFFFFF", {"Orbitron", 12, "bold"}};

// Each entry names a CYBER_COLORS key, not a colour.
struct Preset {
    std::string_view accent;
    std::string_view button;
    std::string_view hover;
    std::string_view border;
};

inline constexpr std::array<Preset, 5> CYBER_PRESETS{{
    {"neon_green", "neon_green", "matrix_green", "neon_green"},
    {"aqua", "cyan", "aqua", "aqua"},
    {"violet", "purple", "violet", "violet"},
    {"orange", "orange", "red", "orange"},
    {"white", "aqua", "cyan", "aqua"},
}};

struct PanelStyle {
    std::string_view bg;
    std::string_view border;
    int radius;
};

inline constexpr PanelStyle CYBER_PANEL{CYBER_COLORS["panel"], CYBER_COLORS["aqua"], 12};

inline constexpr TextStyle CYBER_TITLE{CYBER_COLORS["aqua"], {"Orbitron", 16, "bold"}};

// The CYBER_COLORS names a random theme's panel fill is drawn from, in this order.
inline constexpr std::array<std::string_view, 3> THEME_PANEL_NAMES{"panel", "black", "dark"};

}  // namespace korvelt::dialogs
