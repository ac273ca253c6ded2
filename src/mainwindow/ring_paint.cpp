#include "mainwindow/ring_paint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace korvelt {

namespace {

// The canvas's rounding of item coordinates to pixels: half away from zero.
int to_pixel(double v) { return static_cast<int>(v > 0 ? v + 0.5 : v - 0.5); }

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

// A colour as one RGBA word in the pixels' byte order.
uint32_t word_of(ui::Rgb c) {
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                                   static_cast<std::uint8_t>(c.b), 255};
    uint32_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// The frame's colours are all "#rrggbb".
ui::Rgb color_of(const std::string& text) { return ui::parse_color(text).value_or(ui::Rgb{}); }

uint32_t* row_of(ui::raster::Pixels& out, int y) { return reinterpret_cast<uint32_t*>(out.at(0, y)); }

// A filled ellipse in the box from (x0, y0) to (x1, y1); pixel (x, y) has its centre at (x, y).
// Compared as dx² ry² + dy² rx² against rx² ry²: every term is a multiple of 1/16, so exact.
void fill_ellipse(ui::raster::Pixels& out, int size, int x0, int y0, int x1, int y1, uint32_t color) {
    const double cx = (x0 + x1) / 2.0, cy = (y0 + y1) / 2.0, rx = (x1 - x0) / 2.0, ry = (y1 - y0) / 2.0;
    if (rx <= 0 || ry <= 0) return;
    const double rx2 = rx * rx, ry2 = ry * ry, limit = rx2 * ry2;
    const Span s = clipped(x0, y0, x1, y1, size);
    for (int y = s.y0; y < s.y1; ++y) {
        const double dy = y - cy, dy_term = dy * dy * rx2;
        if (dy_term > limit) continue;
        uint32_t* row = row_of(out, y);
        for (int x = s.x0; x < s.x1; ++x) {
            const double dx = x - cx;
            if (taken(dx * dx * ry2 + dy_term, limit, dx, dy)) row[x] = color;
        }
    }
}

// A line of `width` from (ax, ay) to (bx, by) with round caps, in whole numbers: beside the
// ends a pixel's squared distance is |P - A|² or |P - B|², between them cross² / length²,
// compared as cross² against r² length² (times 4, so that odd widths stay whole).
void stroke_line(ui::raster::Pixels& out, int size, int ax, int ay, int bx, int by, int width, uint32_t color) {
    const long long dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy, w2 = static_cast<long long>(width) * width;
    const double r = width / 2.0;
    const Span s = clipped(std::min(ax, bx) - r, std::min(ay, by) - r, std::max(ax, bx) + r, std::max(ay, by) + r, size);
    for (int y = s.y0; y < s.y1; ++y) {
        uint32_t* row = row_of(out, y);
        const long long py = y - ay;
        for (int x = s.x0; x < s.x1; ++x) {
            const long long px = x - ax, along = px * dx + py * dy;
            bool in;
            if (along <= 0 || len2 == 0) {
                in = taken(static_cast<double>(4 * (px * px + py * py)), static_cast<double>(w2), static_cast<double>(px),
                           static_cast<double>(py));
            } else if (along >= len2) {
                const long long qx = px - dx, qy = py - dy;
                in = taken(static_cast<double>(4 * (qx * qx + qy * qy)), static_cast<double>(w2), static_cast<double>(qx),
                           static_cast<double>(qy));
            } else {
                const long long cross = px * dy - py * dx, lhs = 4 * cross * cross, rhs = w2 * len2;
                if (lhs != rhs) {
                    in = lhs < rhs;
                } else {
                    // On the edge: the side the line lies on decides, as for the ends.
                    const double t = static_cast<double>(along) / static_cast<double>(len2);
                    in = taken(1.0, 1.0, static_cast<double>(px) - t * static_cast<double>(dx),
                               static_cast<double>(py) - t * static_cast<double>(dy));
                }
            }
            if (in) row[x] = color;
        }
    }
}

}  // namespace

void paint_ring_frame(const RingFrame& frame, int size, ui::Rgb background, ui::raster::Pixels& out) {
    if (out.width != size || out.height != size) out = ui::raster::Pixels(size, size);
    const uint32_t ground = word_of(background);
    for (int y = 0; y < size; ++y) std::fill_n(row_of(out, y), size, ground);
    for (const RingDot& d : frame.dots)
        fill_ellipse(out, size, to_pixel(d.x1), to_pixel(d.y1), to_pixel(d.x2), to_pixel(d.y2), word_of(color_of(d.fill)));
    for (const RingSegment& s : frame.segments)
        stroke_line(out, size, to_pixel(s.x1), to_pixel(s.y1), to_pixel(s.x2), to_pixel(s.y2), std::max(1, s.width),
                    word_of(color_of(s.fill)));
}

}  // namespace korvelt
