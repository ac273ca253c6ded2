#pragma once
// A plain window that shows raw pixels: each put() goes straight onto the window in one
// image request, with no photo image and no canvas redisplay in between, and the last
// pixels are drawn again when the window is exposed. For a picture that changes 60 times a
// second, such as the status ring.

#include <memory>
#include <string>

#include "ui/raster.h"

namespace korvelt::ui {

class PixelWindow {
public:
    // Creates the Tk frame `path` (its parent must exist), width x height, drawing no
    // background of its own.
    PixelWindow(std::string path, int width, int height);
    ~PixelWindow();
    PixelWindow(const PixelWindow&) = delete;
    PixelWindow& operator=(const PixelWindow&) = delete;

    const std::string& path() const { return path_; }
    // Shows the pixels (width x height; alpha is ignored) now, and after every exposure;
    // only the part that differs from the pixels shown is sent.
    void put(const raster::Pixels& pixels);

private:
    void draw(int x, int y, int width, int height);

    struct XState;
    std::string path_;
    int width_, height_;
    raster::Pixels shown_;
    bool drawn_once_ = false;
    std::unique_ptr<XState> x_;
    std::string expose_command_, destroy_command_;
};

}  // namespace korvelt::ui
