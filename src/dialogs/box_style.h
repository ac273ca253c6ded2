#pragma once
// What a message box looks like and where it goes, without Tk: its colour tables, the
// random draw of one box's colours, and its place over the parent window.

#include <array>
#include <string>
#include <string_view>

namespace korvelt::dialogs {

inline constexpr std::array<std::string_view, 9> NEON_COLORS{"#00FFCC", "#00FF66", "#FF3366", "#FF00FF", "#AA66FF",
                                                             "#00AAFF", "#FF6600", "#FFFF00", "#00FFFF"};
inline constexpr std::array<std::string_view, 7> BG_COLORS{"#090A10", "#0D1117", "#111827", "#12091A",
                                                           "#081411", "#0B0F1A", "#151020"};
inline constexpr std::array<std::string_view, 5> TEXT_COLORS{"#FFFFFF", "#DDDDDD", "#B8F7FF", "#D8D8FF", "#CCFFEE"};

inline constexpr int BOX_WIDTH = 420;
inline constexpr int BOX_HEIGHT = 220;

// The NO button looks the same whatever the draws.
inline constexpr std::string_view NO_FILL = "#FF3366";
inline constexpr std::string_view NO_HOVER = "#FF6600";

struct BoxColors {
    std::string bg;      // window and frame fill
    std::string neon;    // frame border, hover of OK and YES
    std::string title;   // heading text
    std::string text;    // message text
    std::string button;  // fill of OK and YES

    bool operator==(const BoxColors&) const = default;
};

// Five independent draws, in the order of the fields.
BoxColors draw_box_colors();

// "+X+Y" placing a window of width x height over the middle of a parent whose top-left
// corner is at (x, y) on the screen; halves round toward minus infinity.
std::string centred_position(int parent_x, int parent_y, int parent_width, int parent_height, int width, int height);
// The same with the size in front: "WxH+X+Y".
std::string centred_geometry(int parent_x, int parent_y, int parent_width, int parent_height, int width, int height);

// "420x220+X+Y" centring the box over a parent whose top-left corner is at (x, y) on the
// screen; halves round toward minus infinity and negative places are written "+-N".
std::string box_geometry(int parent_x, int parent_y, int parent_width, int parent_height);

}  // namespace korvelt::dialogs
