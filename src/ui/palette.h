/*
 * Holds colours as "#rrggbb" strings that Tk takes directly, in inline constants so that many
 * source files can include them and share one definition of each.
 */
#pragma once
// The dark theme's palette, shared by every panel.

namespace korvelt {

// The BG_ shades run from BG_BAR, the darkest, to BG_CARD, the lightest.
inline constexpr const char* BG_DARK = "#1a1a2e";
inline constexpr const char* BG_PANEL = "#252540";
inline constexpr const char* BG_CARD = "#2e2e50";
inline constexpr const char* BG_INPUT = "#1e1e38";
inline constexpr const char* BG_BAR = "#13131f";
inline constexpr const char* FG_MAIN = "#e8e8f0";
inline constexpr const char* FG_MUTED = "#7777aa";
inline constexpr const char* FG_ACCENT = "#00cc66";
inline constexpr const char* FG_WARN = "#ffbb22";
inline constexpr const char* FG_ERR = "#ff4444";
inline constexpr const char* BORDER = "#3a3a60";

}  // namespace korvelt
