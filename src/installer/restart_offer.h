#pragma once
// Where the restart offer stands: centred across the main window, near its top.

#include <string>

namespace korvelt {

inline constexpr const char* RESTART_WINDOW_TITLE = "⚡ Korvelt // System Link";

// "520x320+X+Y" with X = root_x + width // 2 - 260 (floor) and Y = root_y + 25; X may be
// negative ("+-60").
std::string restart_window_geometry(int root_x, int root_y, int width);

}  // namespace korvelt
