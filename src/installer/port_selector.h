#pragma once
// Where the port selector stands: centred over the main window, whatever its size.

#include <string>

namespace korvelt {

inline constexpr int PORT_SELECTOR_WIDTH = 650;
inline constexpr int PORT_SELECTOR_HEIGHT = 420;

// "650x420+X+Y" centred over a main window at (root_x, root_y) of the given size; a main
// window narrower than the selector gives an X left of its own ("+-60").
std::string port_selector_geometry(int root_x, int root_y, int width, int height);

}  // namespace korvelt
