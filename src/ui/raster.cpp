/*
 * Computes anti-aliased RGBA pixels in memory. Shapes report a signed distance, which paint()
 * samples at each pixel centre, turns into coverage and uses to blend the layers bottom up;
 * bordered_box() prepares a layer list for it. resample() works apart from these and scales an
 * image in two passes, first across and then down, with weights from taps(). Both keep colour
 * multiplied by alpha while summing and divide it out at the end, because Pixels stores straight
 * alpha.
 */
#include "ui/raster.h"

#include <algorithm>
#include <cmath>

namespace korvelt::ui::raster {

Shape Shape::box(double x0, double y0, double x1, double y1, double radius) {
    Shape s;
    s.kind = BOX;
    s.x0 = x0, s.y0 = y0, s.x1 = x1, s.y1 = y1;
    // Limits the radius to half the shorter side, since a larger one would make the half extents
    // in distance() negative. A 40 x 10 box asked for radius 8 gets 5.
    s.radius = std::max(0.0, std::min(radius, std::min(x1 - x0, y1 - y0) / 2));
    return s;
}

Shape Shape::disc(double cx, double cy, double radius) {
    Shape s;
    s.kind = DISC;
    s.x0 = cx, s.y0 = cy, s.radius = radius;
    return s;
}

Shape Shape::stroke(std::vector<double> points, double width) {
    Shape s;
    s.kind = STROKE;
    s.points = std::move(points);
    s.radius = width / 2;
    return s;
}

double Shape::distance(double x, double y) const {
    switch (kind) {
        case BOX: {
            double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
            // Measures against a core box shrunk by the radius, then subtracts the radius to round
            // the corners. For a box from 0 to 10 with radius 2, hx is 3; at (10, 5) qx is 2 and
            // qy is -3, so the result is 2 + 0 - 2 = 0, on the edge.
            double hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
            double qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
            double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
            return outside + std::min(std::max(qx, qy), 0.0) - radius;
        }
        case DISC:
            return std::hypot(x - x0, y - y0) - radius;
        case STROKE: {
            // Fewer than two points leave this large value in place, so the stroke covers no
            // pixel.
            double best = 1e9;
            for (size_t i = 0; i + 3 < points.size(); i += 2) {
                double ax = points[i], ay = points[i + 1], bx = points[i + 2], by = points[i + 3];
                double dx = bx - ax, dy = by - ay;
                double len2 = dx * dx + dy * dy;
                // Clamping t keeps the nearest point on the segment, which gives the stroke round
                // ends. A repeated point has zero length and takes t = 0 instead of dividing by
                // zero.
                double t = len2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len2, 0.0, 1.0) : 0.0;
                best = std::min(best, std::hypot(x - (ax + t * dx), y - (ay + t * dy)));
            }
            return best - radius;
        }
    }
    return 1e9;
}

Pixels paint(int width, int height, std::optional<Rgb> background, const std::vector<Layer>& layers) {
    Pixels out(std::max(width, 0), std::max(height, 0));
    for (int j = 0; j < out.height; ++j) {
        for (int i = 0; i < out.width; ++i) {
            double px = i + 0.5, py = j + 0.5;
            // Premultiplied accumulation of "layer over what is below".
            double r = 0, g = 0, b = 0, a = 0;
            if (background) r = background->r, g = background->g, b = background->b, a = 1;
            for (const Layer& layer : layers) {
                // Coverage ramps over one pixel around the edge: a distance of -0.5 or less is
                // full, 0 is half and 0.5 or more is none.
                double cover = std::clamp(0.5 - layer.shape.distance(px, py), 0.0, 1.0);
                if (cover <= 0) continue;
                r = layer.color.r * cover + r * (1 - cover);
                g = layer.color.g * cover + g * (1 - cover);
                b = layer.color.b * cover + b * (1 - cover);
                a = cover + a * (1 - cover);
            }
            std::uint8_t* p = out.at(i, j);
            // Half coverage of red 200 over nothing gives r = 100 and a = 0.5, stored as 200 with
            // alpha 128. Where nothing was painted the colour stays zero and the division is
            // skipped.
            if (a > 0) {
                p[0] = static_cast<std::uint8_t>(std::lround(std::clamp(r / a, 0.0, 255.0)));
                p[1] = static_cast<std::uint8_t>(std::lround(std::clamp(g / a, 0.0, 255.0)));
                p[2] = static_cast<std::uint8_t>(std::lround(std::clamp(b / a, 0.0, 255.0)));
            }
            p[3] = static_cast<std::uint8_t>(std::lround(std::clamp(a * 255.0, 0.0, 255.0)));
        }
    }
    return out;
}

std::vector<Layer> bordered_box(double x0, double y0, double x1, double y1, double radius, double border,
                                Rgb fill, Rgb border_color) {
    std::vector<Layer> layers;
    if (border > 0) {
        layers.push_back({Shape::box(x0, y0, x1, y1, radius), border_color});
        // Taking the border off the radius keeps both curves around the same centres: radius 8
        // with border 2 gives 6 inside.
        layers.push_back(
            {Shape::box(x0 + border, y0 + border, x1 - border, y1 - border, std::max(radius - border, 0.0)), fill});
    } else {
        // A border layer of the same shape beneath would tint the partly covered edge pixels, so
        // the fill goes in alone.
        layers.push_back({Shape::box(x0, y0, x1, y1, radius), fill});
    }
    return layers;
}

namespace {

struct Tap {
    int index;
    double weight;
};

// For each output index, the source taps of a tent filter whose radius is the scale.
std::vector<std::vector<Tap>> taps(int source, int target) {
    std::vector<std::vector<Tap>> out(static_cast<size_t>(target));
    double scale = static_cast<double>(source) / target;
    double radius = std::max(scale, 1.0);
    for (int o = 0; o < target; ++o) {
        // Maps pixel centres onto each other. Shrinking 4 pixels to 2 gives scale 2, so output 0
        // is centred at 0.5 and sources -1 to 2 get raw weights 0.25, 0.75, 0.75 and 0.25.
        double centre = (o + 0.5) * scale - 0.5;
        int lo = static_cast<int>(std::floor(centre - radius)), hi = static_cast<int>(std::ceil(centre + radius));
        double total = 0;
        for (int s = lo; s <= hi; ++s) {
            double w = 1.0 - std::abs(s - centre) / radius;
            if (w <= 0) continue;
            // Taps beyond the image fall on its edge pixel, so one index can appear more than once
            // in a list.
            out[o].push_back({std::clamp(s, 0, source - 1), w});
            total += w;
        }
        // Weights must add up to 1, or a flat colour would change in brightness.
        for (Tap& t : out[o]) t.weight /= total;
    }
    return out;
}

}  // namespace

Pixels resample(const Pixels& source, int width, int height) {
    // This also keeps taps() from dividing by a zero target or clamping to an empty index range.
    if (width <= 0 || height <= 0 || source.width <= 0 || source.height <= 0) return Pixels(0, 0);
    // Premultiply into floats.
    std::vector<double> pre(static_cast<size_t>(source.width) * source.height * 4);
    for (int j = 0; j < source.height; ++j)
        for (int i = 0; i < source.width; ++i) {
            const std::uint8_t* p = source.at(i, j);
            double a = p[3] / 255.0;
            double* q = &pre[(static_cast<size_t>(j) * source.width + i) * 4];
            q[0] = p[0] * a, q[1] = p[1] * a, q[2] = p[2] * a, q[3] = a;
        }
    auto across = taps(source.width, width);
    auto down = taps(source.height, height);
    // Holds the image after the first pass: already the new width, still the source height. The
    // second pass must therefore index its rows with the taps in down.
    std::vector<double> mid(static_cast<size_t>(width) * source.height * 4, 0.0);
    for (int j = 0; j < source.height; ++j)
        for (int i = 0; i < width; ++i)
            for (const Tap& t : across[i])
                for (int c = 0; c < 4; ++c)
                    mid[(static_cast<size_t>(j) * width + i) * 4 + c] +=
                        t.weight * pre[(static_cast<size_t>(j) * source.width + t.index) * 4 + c];
    Pixels out(width, height);
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) {
            double acc[4] = {0, 0, 0, 0};
            for (const Tap& t : down[j])
                for (int c = 0; c < 4; ++c) acc[c] += t.weight * mid[(static_cast<size_t>(t.index) * width + i) * 4 + c];
            std::uint8_t* p = out.at(i, j);
            double a = acc[3];
            for (int c = 0; c < 3; ++c)
                p[c] = a > 0 ? static_cast<std::uint8_t>(std::lround(std::clamp(acc[c] / a, 0.0, 255.0))) : 0;
            p[3] = static_cast<std::uint8_t>(std::lround(std::clamp(a * 255.0, 0.0, 255.0)));
        }
    return out;
}

}  // namespace korvelt::ui::raster
