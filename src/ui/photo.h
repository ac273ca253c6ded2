#pragma once
// Tk photo images from and to raw pixels, through Tk's photo C API.

#include <string>

#include "ui/raster.h"

namespace korvelt::ui::photo {

// A new photo image holding the pixels; returns its name.
std::string create(const raster::Pixels& pixels);
// The pixels of an existing photo image.
raster::Pixels read(const std::string& name);
void remove(const std::string& name);

}  // namespace korvelt::ui::photo
