#pragma once
// Where the window's tooltip goes: below and right of the pointer, or on the pointer's other
// side along an axis where it would cross the screen's edge.

#include <utility>

namespace korvelt {

inline constexpr int TOOLTIP_OFFSET_X = 10, TOOLTIP_OFFSET_Y = 20;

// The tooltip's top-left corner for a pointer at (x, y), a tooltip of width x height and a
// screen of screen_width x screen_height; never left of or above the screen's origin.
std::pair<int, int> tooltip_position(int x, int y, int width, int height, int screen_width, int screen_height);

}  // namespace korvelt
