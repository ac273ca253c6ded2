#pragma once
// Where the Wi-Fi dialog stands: centred over the main window.

#include <string>

#include "provisioning/wifi_dialog_texts.h"

namespace korvelt {

// "450x380+X+Y" over a main window at (root_x, root_y) of the given size (floor division).
std::string wifi_dialog_geometry(int root_x, int root_y, int width, int height);

}  // namespace korvelt
