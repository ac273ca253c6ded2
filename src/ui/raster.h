#pragma once
// Anti-aliased pixels for what the Tk canvas draws without smoothing: rounded corners,
// round indicators, check marks and resampled images. Shapes are measured by signed
// distance, so edges get exact partial coverage. No Tk needed.

#include <cstdint>
#include <optional>
#include <vector>

#include "ui/color.h"

namespace korvelt::ui::raster {

// Row-major RGBA, 8 bits per channel, straight (not premultiplied) alpha.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    Pixels() = default;
    Pixels(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0) {}
    const std::uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    std::uint8_t* at(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// A filled shape in image coordinates (pixel (i, j) covers [i, i+1) x [j, j+1)).
struct Shape {
    enum Kind { BOX, DISC, STROKE } kind = BOX;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // box bounds, or disc centre (x0, y0)
    double radius = 0;                      // corner or disc radius; stroke half width
    std::vector<double> points;             // stroke polyline x, y, x, y, ...

    static Shape box(double x0, double y0, double x1, double y1, double radius);
    static Shape disc(double cx, double cy, double radius);
    static Shape stroke(std::vector<double> points, double width);
    // Signed distance from (x, y) to the shape's edge; negative inside.
    double distance(double x, double y) const;
};

struct Layer {
    Shape shape;
    Rgb color;
};

// Paints the layers in order over `background`; without one the result has alpha.
Pixels paint(int width, int height, std::optional<Rgb> background, const std::vector<Layer>& layers);

// The layers of a rounded box with a border inside its bounds: the border colour first,
// then the fill inset by the border width.
std::vector<Layer> bordered_box(double x0, double y0, double x1, double y1, double radius, double border,
                                Rgb fill, Rgb border_color);

// Resamples with a tent filter as wide as the scale (area-like when shrinking, bilinear
// when growing), in premultiplied alpha so transparent edges don't darken.
Pixels resample(const Pixels& source, int width, int height);

}  // namespace korvelt::ui::raster
