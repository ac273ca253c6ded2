#pragma once
// Reads what the screen shows: a widget's pixels as the X server has them drawn, and
// user actions generated on widgets.

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "tk/interp.h"
#include "ui/photo.h"
#include "util/process.h"

namespace korvelt::testing {

// What the window at `path` shows, as the X server has it drawn.
inline ui::raster::Pixels window_pixels(const std::string& path) {
    tk::call({"update"});
    // One file per test process: tests run side by side.
    std::filesystem::path file = std::filesystem::path(KORVELT_BINARY_DIR) / "scratch" /
                                 ("probe-" + std::to_string(getpid()) + ".png");
    std::filesystem::create_directories(file.parent_path());
    ProcessResult shot = run_process({"import", "-window", tk::call({"winfo", "id", path}), file.string()});
    if (shot.exit_code != 0) throw std::runtime_error("screenshot failed: " + shot.err);
    std::string img = tk::call({"image", "create", "photo", "-file", file.string()});
    ui::raster::Pixels pixels = ui::photo::read(img);
    tk::call({"image", "delete", img});
    std::filesystem::remove(file);
    return pixels;
}

// The colour at (x, y) of the window at `path`, as "#RRGGBB".
inline std::string screen_pixel(const std::string& path, int x, int y) {
    const ui::raster::Pixels pixels = window_pixels(path);
    const std::uint8_t* rgb = pixels.at(x, y);
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", rgb[0], rgb[1], rgb[2]);
    return buf;
}

// A press and release of the first mouse button at (x, y) of `path`.
inline void click(const std::string& path, int x = 5, int y = 5) {
    tk::call({"event", "generate", path, "<ButtonPress-1>", "-x", x, "-y", y});
    tk::call({"event", "generate", path, "<ButtonRelease-1>", "-x", x, "-y", y});
}

}  // namespace korvelt::testing
