#include "mainwindow/ring_paint.h"

#include <algorithm>
#include <cmath>

namespace korvelt {

namespace {

// The canvas's rounding of item coordinates to pixels: half away from zero.
int to_pixel(double v) { return static_cast<int>(v > 0 ? v + 0.5 : v - 0.5); }

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The frame's colours are all "#rrggbb"; anything else goes through the kit's parser.
ui::Rgb rgb_of(const std::string& text) {
    if (text.size() == 7 && text[0] == '#') {
        int v[6];
        bool ok = true;
        for (int i = 0; i < 6; ++i) ok = ok && (v[i] = hex_digit(text[static_cast<size_t>(i) + 1])) >= 0;
        if (ok) return {v[0] * 16 + v[1], v[2] * 16 + v[3], v[4] * 16 + v[5]};
    }
    return ui::parse_color(text).value_or(ui::Rgb{});
}

// Whether a pixel centre (dx, dy) from a shape's middle, at `squared` of `limit` (both the
// squared distance), is taken: inside, or on the edge where the shape lies below or to the
// right of it, as the X server decides its edge pixels.
bool taken(double squared, double limit, double dx, double dy) {
    return squared < limit || (squared == limit && (dy < 0 || (dy == 0 && dx < 0)));
}

struct Span {
    int x0, y0, x1, y1;  // pixels x0..x1-1, y0..y1-1, within the image
};

Span clipped(double x0, double y0, double x1, double y1, int size) {
    return {std::clamp(static_cast<int>(std::floor(x0)), 0, size), std::clamp(static_cast<int>(std::floor(y0)), 0, size),
            std::clamp(static_cast<int>(std::ceil(x1)) + 1, 0, size),
            std::clamp(static_cast<int>(std::ceil(y1)) + 1, 0, size)};
}

void put(ui::raster::Pixels& out, int x, int y, ui::Rgb c) {
    std::uint8_t* p = out.at(x, y);
    p[0] = static_cast<std::uint8_t>(c.r);
    p[1] = static_cast<std::uint8_t>(c.g);
    p[2] = static_cast<std::uint8_t>(c.b);
    p[3] = 255;
}

// A filled ellipse in the box from (x0, y0) to (x1, y1); pixel (x, y) has its centre at (x, y).
void fill_ellipse(ui::raster::Pixels& out, int size, int x0, int y0, int x1, int y1, ui::Rgb c) {
    const double cx = (x0 + x1) / 2.0, cy = (y0 + y1) / 2.0, rx = (x1 - x0) / 2.0, ry = (y1 - y0) / 2.0;
    if (rx <= 0 || ry <= 0) return;
    const Span s = clipped(x0, y0, x1, y1, size);
    for (int y = s.y0; y < s.y1; ++y)
        for (int x = s.x0; x < s.x1; ++x) {
            const double dx = (x - cx) / rx, dy = (y - cy) / ry;
            if (taken(dx * dx + dy * dy, 1.0, dx, dy)) put(out, x, y, c);
        }
}

// A line of `width` from (ax, ay) to (bx, by) with round caps.
void stroke_line(ui::raster::Pixels& out, int size, int ax, int ay, int bx, int by, int width, ui::Rgb c) {
    const double r = width / 2.0;
    const Span s = clipped(std::min(ax, bx) - r, std::min(ay, by) - r, std::max(ax, bx) + r, std::max(ay, by) + r, size);
    const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    for (int y = s.y0; y < s.y1; ++y)
        for (int x = s.x0; x < s.x1; ++x) {
            const double t = len2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len2, 0.0, 1.0) : 0.0;
            const double ex = x - (ax + t * dx), ey = y - (ay + t * dy);
            if (taken(ex * ex + ey * ey, r * r, ex, ey)) put(out, x, y, c);
        }
}

}  // namespace

void paint_ring_frame(const RingFrame& frame, int size, ui::Rgb background, ui::raster::Pixels& out) {
    if (out.width != size || out.height != size) out = ui::raster::Pixels(size, size);
    for (int x = 0; x < size; ++x) put(out, x, 0, background);
    for (int y = 1; y < size; ++y) std::copy_n(out.at(0, 0), static_cast<size_t>(size) * 4, out.at(0, y));
    for (const RingDot& d : frame.dots)
        fill_ellipse(out, size, to_pixel(d.x1), to_pixel(d.y1), to_pixel(d.x2), to_pixel(d.y2), rgb_of(d.fill));
    for (const RingSegment& s : frame.segments)
        stroke_line(out, size, to_pixel(s.x1), to_pixel(s.y1), to_pixel(s.x2), to_pixel(s.y2), std::max(1, s.width),
                    rgb_of(s.fill));
}

}  // namespace korvelt
