#pragma once
// The status ring's motion as arithmetic: the three looks, how a tick moves the phases, the
// star path and one whole frame of dots and star segments. No Tk: the widget only copies a
// frame onto its canvas items.

#include <optional>
#include <string>
#include <vector>

namespace korvelt {

enum class RingLook { idle, busy, simulating };

// Busy whenever an action runs, else simulating while the day plays, else idle.
RingLook ring_look(bool is_active, bool is_simulating);

struct RingPhases {
    double angle_offset = 0.0;  // star rotation (busy), travelling light (simulating)
    double ring_offset = 0.0;   // rotation of the dots and their colour band
    double pulse_val = 0.0;     // breathing and the star's colour cycle
};

// Radians per tick of the travelling light at the speed selection's text ("x64"): every "x"
// removed, the rest read as a whole number, 1 when there is no text or it does not read.
// 0.05 + min(speed, 256) / 1000, with no lower bound.
double speed_factor(const std::optional<std::string>& speed_text);

// One animation tick's steps for the look; idle wraps the pulse once past 2 pi.
void advance_phases(RingPhases& phases, RingLook look, double speed_factor);

struct RingPoint {
    double x = 0.0;
    double y = 0.0;
};

// The point at `progress` (floored mod 1) along the five-pointed star through the vertices
// 0, 2, 4, 1, 3, 0 around (center, center), turned by `rotation`. A positive force pushes
// it away from the centre, 32 px sideways and 12 px up or down per unit.
RingPoint pentagram_point(int center, double progress, double base_radius, double rotation, double force_burst = 0.0);

struct RingDot {
    double x1, y1, x2, y2;
    std::string fill;  // "#rrggbb"
};
struct RingSegment {
    double x1, y1, x2, y2;
    std::string fill;  // "#rrggbb"
    int width;
};

struct RingGeometry {
    int center;
    int outer_radius;
    int inner_radius;
    int ring_segments = 64;
    int star_segments = 50;
};
// centre size/2 (whole-number quotient), dot ring 4 px and star 15 px inside it.
RingGeometry ring_geometry(int size);

struct RingFrame {
    std::vector<RingDot> dots;
    std::vector<RingSegment> segments;
};

// Everything one frame draws; depends on nothing but its arguments.
RingFrame ring_frame(const RingGeometry& geometry, const RingPhases& phases, bool is_active, bool is_simulating);
// The same into an existing frame, reusing its storage (60 times a second).
void fill_ring_frame(RingFrame& frame, const RingGeometry& geometry, const RingPhases& phases, bool is_active,
                     bool is_simulating);

}  // namespace korvelt
