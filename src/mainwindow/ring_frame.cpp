/*
 * Computes the ring's animation in two steps: advance_phases moves the phases by one tick, and
 * fill_ring_frame turns them into coordinates, colours and widths without changing them. The dots
 * sit by angle on a circle. The star is one closed path measured by a progress from 0 to 1 and cut
 * into short segments, whose ends come from point_on_star. The angle offset has two meanings, the
 * star's turn when busy and the light's position when simulating, so the same look must drive both
 * steps.
 */
#include "mainwindow/ring_frame.h"

#include <algorithm>
#include <cmath>

#include "simulation/playback.h"
#include "ui/color.h"

namespace korvelt {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double TWO_PI = 2.0 * PI;

// x mod 1.0 as the floored remainder: in [0, 1) for negative x too.
double unit_mod(double x) {
    // fmod keeps the sign of x: -0.25 stays -0.25 and becomes 0.75 with the addition.
    double r = std::fmod(x, 1.0);
    if (r < 0.0) r += 1.0;
    return r;
}

std::string color_text(int r, int g, int b) { return ui::to_hex_lower({r, g, b}); }

// Maps the sine's -1 to 1 onto 0 to 255, cut to a whole number: 0 gives 127, a quarter turn 255.
int channel(double unit) { return static_cast<int>((std::sin(unit) * 0.5 + 0.5) * 255); }

// dot_size is half the side of a dot's bounding box, so 3.5 makes a box 7 px wide.
struct FrameParameters {
    double outer_r, inner_r, dot_size;
    int line_width;
    double star_rot;
};

// Only busy turns the star; in the simulating look angle_offset is the light's position, so the
// rotation stays 0. The idle line width is cut to whole pixels and moves between 4 and 7.
FrameParameters frame_parameters(const RingGeometry& g, const RingPhases& p, RingLook look) {
    switch (look) {
        case RingLook::busy:
            return {g.outer_radius + 1.5 * std::sin(p.pulse_val), g.inner_radius + 4.0 * std::sin(p.pulse_val), 4.0, 6,
                    p.angle_offset};
        case RingLook::simulating:
            return {g.outer_radius + 0.8 * std::sin(2 * p.pulse_val), static_cast<double>(g.inner_radius), 3.5, 5, 0.0};
        case RingLook::idle:
            break;
    }
    return {g.outer_radius + 2.2 * std::sin(p.pulse_val), g.inner_radius + 4.5 * std::sin(p.pulse_val),
            3.5 + 0.5 * std::sin(p.pulse_val), static_cast<int>(6.0 + 1.5 * std::sin(p.pulse_val)), 0.0};
}

// The burst of one end of a star segment while the light travels: bright ends near a vertex.
double burst_at(double progress, double intensity) {
    // The sine is 0 at each fifth of the path, where the vertices lie, and 1 halfway between. With
    // intensity 0.9 the burst is 0.9 at progress 0.2 and 0 at 0.3.
    const double edge_check = std::abs(std::sin(progress * PI * 5));
    return intensity > 0.75 && edge_check < 0.4 ? intensity * (1.0 - edge_check) : 0.0;
}

}  // namespace

RingLook ring_look(bool is_active, bool is_simulating) {
    if (is_active) return RingLook::busy;
    return is_simulating ? RingLook::simulating : RingLook::idle;
}

double speed_factor(const std::optional<std::string>& speed_text) {
    const int speed_mult = speed_text ? parse_sim_speed(*speed_text) : 1;
    // "x64" gives 0.114; from 256 upwards the result stays at 0.306.
    return 0.05 + std::min(speed_mult, 256) / 1000.0;
}

// Busy and simulating let the phases grow, which the sines, cosines and unit_mod accept. Idle
// takes off a whole turn, so the breathing shows no jump.
void advance_phases(RingPhases& p, RingLook look, double speed) {
    switch (look) {
        case RingLook::busy:
            p.angle_offset += 0.04;
            p.ring_offset -= 0.12;
            p.pulse_val += 0.25;
            break;
        case RingLook::simulating:
            p.angle_offset += speed;
            p.ring_offset += 0.015;
            p.pulse_val += 0.04;
            break;
        case RingLook::idle:
            p.ring_offset += 0.005;
            p.pulse_val += 0.04;
            if (p.pulse_val > TWO_PI) p.pulse_val -= TWO_PI;
            break;
    }
}

namespace {

// The star's five vertices for a radius and turn, computed once per frame.
struct StarVertices {
    int center;
    RingPoint at[5];
};

StarVertices star_vertices(int center, double base_radius, double rotation) {
    StarVertices star{center, {}};
    for (int i = 0; i < 5; ++i) {
        // Canvas y grows downwards, so -PI / 2 puts vertex 0 at the top and the others follow
        // clockwise.
        const double angle = -PI / 2 + i * (TWO_PI / 5) + rotation;
        star.at[i] = RingPoint{center + base_radius * std::cos(angle), center + base_radius * std::sin(angle)};
    }
    return star;
}

RingPoint point_on_star(const StarVertices& star, double progress, double force_burst) {
    // Every second vertex in turn draws the star. The sixth entry closes the path and lets
    // segment_index + 1 be read on the last edge. Progress 0.5 becomes 2.5: edge 2, halfway from
    // vertex 4 to vertex 1.
    static constexpr int ORDER[] = {0, 2, 4, 1, 3, 0};
    const double segment_progress = unit_mod(progress) * 5.0;
    const double whole = std::floor(segment_progress);
    // The % 5 matters when unit_mod rounds up to 1.0, as for -1e-20; edge 5 then becomes edge 0.
    const int segment_index = static_cast<int>(whole) % 5;
    const double t = segment_progress - whole;
    const RingPoint from = star.at[ORDER[segment_index]];
    const RingPoint to = star.at[ORDER[segment_index + 1]];
    RingPoint p{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
    if (force_burst > 0.0) {
        const double dx = p.x - star.center, dy = p.y - star.center;
        const double dist = std::sqrt(dx * dx + dy * dy);
        // A point on the centre has no direction to be pushed in, and dividing by its distance
        // would fail.
        if (dist > 0) {
            p.x += dx / dist * (force_burst * 32.0);
            p.y += dy / dist * (force_burst * 12.0);
        }
    }
    return p;
}

}  // namespace

RingPoint pentagram_point(int center, double progress, double base_radius, double rotation, double force_burst) {
    return point_on_star(star_vertices(center, base_radius, rotation), progress, force_burst);
}

RingGeometry ring_geometry(int size) {
    const int center = size / 2;
    return RingGeometry{center, center - 4, center - 15};
}

RingFrame ring_frame(const RingGeometry& geometry, const RingPhases& phases, bool is_active, bool is_simulating) {
    RingFrame frame;
    fill_ring_frame(frame, geometry, phases, is_active, is_simulating);
    return frame;
}

void fill_ring_frame(RingFrame& frame, const RingGeometry& g, const RingPhases& p, bool is_active,
                     bool is_simulating) {
    const FrameParameters f = frame_parameters(g, p, ring_look(is_active, is_simulating));

    // Each element is overwritten in full below, so nothing of the previous frame survives in the
    // reused storage.
    frame.dots.resize(static_cast<size_t>(g.ring_segments));
    for (int i = 0; i < g.ring_segments; ++i) {
        const double progress = static_cast<double>(i) / g.ring_segments;
        const double angle = progress * 2 * PI + p.ring_offset;
        const double px = g.center + std::cos(angle) * f.outer_r;
        const double py = g.center + std::sin(angle) * f.outer_r;
        // The crest moves along the dots by four times ring_offset while the dots turn by one, so
        // the colour band circles five times as fast as they do.
        const double wave = std::sin(progress * 2 * PI - p.ring_offset * 4) * 0.5 + 0.5;
        RingDot& dot = frame.dots[static_cast<size_t>(i)];
        dot = {px - f.dot_size, py - f.dot_size, px + f.dot_size, py + f.dot_size,
               wave > 0.8 ? color_text(255, 245, 220) : wave > 0.4 ? color_text(255, 120, 0) : color_text(180, 15, 5)};
    }

    frame.segments.resize(static_cast<size_t>(g.star_segments));
    const StarVertices star = star_vertices(g.center, f.inner_r, f.star_rot);
    const double hue_step = TWO_PI / g.star_segments;
    for (int i = 0; i < g.star_segments; ++i) {
        const double progress_start = static_cast<double>(i) / g.star_segments;
        // The same expression gives the next segment's start, so neighbouring ends meet even when
        // a burst moves them.
        const double progress_end = static_cast<double>(i + 1) / g.star_segments;
        double burst_start = 0.0, burst_end = 0.0;
        std::string fill;
        int width = f.line_width;
        // This reads the flag, not the look: with both flags set, the busy radii and turn are
        // drawn with the travelling light's colours.
        if (is_simulating) {
            const double light = p.angle_offset / TWO_PI;
            // Brightest just behind the light, dark just ahead of it. With the light at 0.5,
            // progress 0.4 gives 0.9 to the fourth, about 0.66, and progress 0.6 gives 0.0001.
            const double intensity_start = std::pow(unit_mod(progress_start - light), 4.0);
            const double intensity_end = std::pow(unit_mod(progress_end - light), 4.0);
            burst_start = burst_at(progress_start, intensity_start);
            burst_end = burst_at(progress_end, intensity_end);
            if (intensity_start < 0.15) {
                fill = color_text(25, 25, 55);
                width = std::max(1, static_cast<int>(f.line_width * 0.4));
            } else {
                const double hue = i * hue_step;
                const int r = channel(hue), gr = channel(hue + TWO_PI / 3), b = channel(hue + 2 * TWO_PI / 3);
                fill = color_text(static_cast<int>(r * intensity_start), static_cast<int>(gr * intensity_start),
                                  static_cast<int>(b * intensity_start));
                // At the simulating line width of 5 the lit part runs from 3 px at the tail to 6
                // px at the light.
                width = static_cast<int>(f.line_width * (0.6 + intensity_start * 0.7));
            }
        } else {
            const double hue = i * hue_step + p.pulse_val;
            fill = color_text(channel(hue), channel(hue + TWO_PI / 3), channel(hue + 2 * TWO_PI / 3));
        }
        const RingPoint a = point_on_star(star, progress_start, burst_start);
        const RingPoint b = point_on_star(star, progress_end, burst_end);
        frame.segments[static_cast<size_t>(i)] = {a.x, a.y, b.x, b.y, fill, width};
    }
}

}  // namespace korvelt
