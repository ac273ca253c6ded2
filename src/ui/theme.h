#pragma once
// The kit's dark appearance: the default colours and sizes of every widget kind.

namespace korvelt::ui::theme {

inline constexpr const char* WINDOW = "#17181F";       // window background
inline constexpr const char* SURFACE = "#22232E";      // frames
inline constexpr const char* FIELD = "#1B1C25";        // entries, combo boxes, text boxes
inline constexpr const char* FIELD_BORDER = "#3A3D52";
inline constexpr const char* CONTROL = "#3A3D52";      // combo arrow, slider and progress tracks
inline constexpr const char* CONTROL_HOVER = "#4B4F69";
inline constexpr const char* ACCENT = "#3B6FE0";       // buttons, checked boxes, bars
inline constexpr const char* ACCENT_HOVER = "#5A88EE";
inline constexpr const char* TEXT = "#E8E8F0";
inline constexpr const char* TEXT_DISABLED = "#6E7088";
inline constexpr const char* PLACEHOLDER = "#7777AA";
inline constexpr const char* INDICATOR_BORDER = "#6A6E88";  // unchecked boxes and radio rings
inline constexpr const char* SCROLLBAR = "#4B4F69";
inline constexpr const char* SCROLLBAR_HOVER = "#62678A";
inline constexpr const char* SELECTION = "#34508F";    // selected text in fields

inline constexpr int BUTTON_WIDTH = 140;
inline constexpr int BUTTON_HEIGHT = 28;
inline constexpr int CORNER_RADIUS = 6;
inline constexpr int FIELD_BORDER_WIDTH = 2;

}  // namespace korvelt::ui::theme
