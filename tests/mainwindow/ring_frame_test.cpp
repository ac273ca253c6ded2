// The status ring's arithmetic: geometry, the phase steps of a tick, the speed of the
// travelling light, the star path and what one frame draws in each look.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "mainwindow/ring_frame.h"

using namespace korvelt;

namespace {

// Checks the status ring's calculations against fixed numbers. ring_geometry turns a size into
// radii, advance_phases moves the phases by one tick, and ring_frame combines both with the busy
// and simulating flags into dots and star segments. pentagram_point is first checked alone and
// then serves as the yardstick for segment ends in the frame tests, so a change to it shows up
// there too.
constexpr double PI = 3.14159265358979323846;

TEST(RingGeometry, CentreAndRadiiComeFromTheWholeHalfOfTheSize) {
    // The centre is size / 2 rounded down, the outer radius is 4 less and the inner radius 15
    // less. So 75 and 74 agree, while 76 moves all three up by one.
    for (auto [size, center, outer, inner] : {std::array{75, 37, 33, 22}, {74, 37, 33, 22}, {76, 38, 34, 23}}) {
        const RingGeometry g = ring_geometry(size);
        EXPECT_EQ(g.center, center) << size;
        EXPECT_EQ(g.outer_radius, outer) << size;
        EXPECT_EQ(g.inner_radius, inner) << size;
        EXPECT_EQ(g.ring_segments, 64);
        EXPECT_EQ(g.star_segments, 50);
    }
}

TEST(RingTick, EachLookStepsItsPhasesAndOnlyIdleWrapsThePulse) {
    // From 6.25 the idle pulse reaches 6.29, passes 2 * PI (about 6.2832) and drops to about
    // 0.0068, while 6.2 becomes 6.24 and stays. The busy and simulating rows run past 2 * PI
    // unwrapped. Simulating adds the given speed to the angle; busy adds 0.04 even at speed 0.
    struct Case {
        RingLook look;
        RingPhases from;
        double speed;
        RingPhases to;
    } cases[] = {
        {RingLook::busy, {}, 0.0, {0.04, -0.12, 0.25}},
        {RingLook::idle, {}, 0.0, {0.0, 0.005, 0.04}},
        {RingLook::simulating, {}, 0.306, {0.306, 0.015, 0.04}},
        {RingLook::idle, {1.0, 0.0, 6.25}, 0.0, {1.0, 0.005, 6.29 - 2 * PI}},
        {RingLook::idle, {0.0, 0.0, 6.2}, 0.0, {0.0, 0.005, 6.24}},
        {RingLook::busy, {0.0, 0.0, 6.25}, 0.0, {0.04, -0.12, 6.5}},
        {RingLook::simulating, {0.0, 0.0, 6.25}, 0.051, {0.051, 0.015, 6.29}},
    };
    for (const Case& c : cases) {
        // advance_phases changes its argument in place, so it works on a copy of the constant
        // case.
        RingPhases p = c.from;
        advance_phases(p, c.look, c.speed);
        EXPECT_NEAR(p.angle_offset, c.to.angle_offset, 1e-12);
        EXPECT_NEAR(p.ring_offset, c.to.ring_offset, 1e-12);
        EXPECT_NEAR(p.pulse_val, c.to.pulse_val, 1e-12);
    }
    // Busy wins when both flags are set.
    EXPECT_EQ(ring_look(true, true), RingLook::busy);
    EXPECT_EQ(ring_look(false, true), RingLook::simulating);
    EXPECT_EQ(ring_look(false, false), RingLook::idle);
}

TEST(RingTick, TheLightTravelsWithTheSpeedSelection) {
    // The factor is 0.05 plus a thousandth of the multiple, capped at 256: x8 gives 0.058 and x512
    // the same 0.306 as x256. Absent, empty or unreadable text counts as x1. There is no floor, so
    // x-100 gives 0.05 - 0.1 = -0.05.
    const std::pair<std::optional<std::string>, double> cases[] = {
        {"x1", 0.051},  {"x8", 0.058},   {"x32", 0.082},     {"x64", 0.114}, {"x128", 0.178},
        {"x256", 0.306}, {"x512", 0.306}, {"x0", 0.05},       {"fast", 0.051}, {"", 0.051},
        {std::nullopt, 0.051}, {"x-100", -0.05}, {" x16 ", 0.066},
    };
    for (const auto& [text, factor] : cases) EXPECT_NEAR(speed_factor(text), factor, 1e-12) << text.value_or("none");
}

TEST(StarPath, PointsFollowTheVerticesInStarOrder) {
    // Progress 0 to 1 walks five straight edges of 0.2 each, and each edge leads 144 degrees
    // further round the circle. Progress 0.1 is therefore the midpoint between (37, 15) and
    // (49.9313, 54.7984), not a point on the circle. Progress wraps, so -0.1 equals 0.9 and 1.0
    // equals 0. Force 1 lifts the top point 12 px, from 15 to 3, and a negative force does
    // nothing.
    struct Case {
        double progress, rotation, force, x, y;
    } cases[] = {
        {0.0, 0, 0.0, 37.0, 15.0},          {0.1, 0, 0.0, 43.4656, 34.8992},  {0.2, 0, 0.0, 49.9313, 54.7984},
        {0.6, 0, 0.0, 57.9232, 30.2016},    {0.9, 0, 0.0, 30.5344, 34.8992},  {-0.1, 0, 0.0, 30.5344, 34.8992},
        {1.0, 0, 0.0, 37.0, 15.0},          {0.0, PI / 5, 0.0, 49.9313, 19.2016}, {0.0, 0, 1.0, 37.0, 3.0},
        {0.6, 0, 0.5, 73.1401, 28.3475},    {0.0, 0, -1.0, 37.0, 15.0},
    };
    for (const Case& c : cases) {
        const RingPoint p = pentagram_point(37, c.progress, 22, c.rotation, c.force);
        EXPECT_NEAR(p.x, c.x, 1e-4) << c.progress << " " << c.rotation << " " << c.force;
        EXPECT_NEAR(p.y, c.y, 1e-4) << c.progress << " " << c.rotation << " " << c.force;
    }
    // With radius 0 the point is the centre itself and has no outward direction, so even full
    // force must leave it there.
    const RingPoint centre = pentagram_point(37, 0.3, 0, 0, 1.0);
    EXPECT_DOUBLE_EQ(centre.x, 37.0);
    EXPECT_DOUBLE_EQ(centre.y, 37.0);
}

const RingGeometry TOOLBAR = ring_geometry(75);

TEST(RingFrame, IdleAtRestHasTheLavaBandAndARainbowStar) {
    const RingFrame f = ring_frame(TOOLBAR, {}, false, false);
    ASSERT_EQ(f.dots.size(), 64u);
    ASSERT_EQ(f.segments.size(), 50u);
    auto box = [&](int i) { return std::array{f.dots[i].x1, f.dots[i].y1, f.dots[i].x2, f.dots[i].y2}; };
    // The boxes are 7 px wide around points on the circle of radius 33: dot 0 at (70, 37) and dot
    // 16, a quarter of the 64, at (37, 70). As y grows downwards, the indices run clockwise.
    const std::array<double, 4> dot0{66.5, 33.5, 73.5, 40.5}, dot16{33.5, 66.5, 40.5, 73.5};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(box(0)[k], dot0[k], 1e-9);
        EXPECT_NEAR(box(16)[k], dot16[k], 1e-9);
    }
    for (int i = 0; i < 64; ++i) {
        // The pale band reaches 9 dots either side of dot 16 at the bottom, the dark red one 13
        // either side of dot 48 at the top.
        const char* expected = (i >= 7 && i <= 25) ? "#fff5dc" : (i >= 35 && i <= 61) ? "#b40f05" : "#ff7800";
        EXPECT_EQ(f.dots[i].fill, expected) << i;
    }
    EXPECT_EQ(f.segments[0].fill, "#7fed11");
    EXPECT_EQ(f.segments[0].width, 6);
    for (const RingSegment& s : f.segments) {
        // Seven characters means that a channel below 16 keeps its leading zero, as in #b40f05.
        EXPECT_EQ(s.fill.size(), 7u);
        EXPECT_EQ(s.fill.find_first_of("ABCDEF"), std::string::npos);
    }
}

TEST(RingFrame, BusyBreathesGentlyAndTurnsTheStar) {
    RingPhases p;
    // The sine of the pulse is 1 here, so the breathing is at its widest.
    p.pulse_val = PI / 2;
    p.angle_offset = 0.7;
    const RingFrame f = ring_frame(TOOLBAR, p, true, false);
    // Ring radius 34.5 and dots 8 px: dot 0 sits right of the centre.
    EXPECT_NEAR(f.dots[0].x1, 37 + 34.5 - 4, 1e-9);
    EXPECT_NEAR(f.dots[0].x2 - f.dots[0].x1, 8.0, 1e-9);
    for (const RingSegment& s : f.segments) EXPECT_EQ(s.width, 6);
    // At this pulse the star's radius is 26, 4 more than the inner radius, and angle_offset is its
    // rotation.
    const RingPoint first = pentagram_point(37, 0.0, 26.0, 0.7);
    EXPECT_NEAR(f.segments[0].x1, first.x, 1e-9);
    EXPECT_NEAR(f.segments[0].y1, first.y, 1e-9);
}

TEST(RingFrame, SimulatingRunsALightWithOneBurstNearAVertex) {
    // At angle 0 the light stands where the path closes, and segment i has intensity (i / 50)^4, a
    // tail that brightens towards the end. Segment 31 has 0.148 and stays dark, segment 32 has
    // 0.168 and is lit.
    const RingFrame f = ring_frame(TOOLBAR, {}, false, true);
    for (int i = 0; i <= 31; ++i) {
        EXPECT_EQ(f.segments[i].fill, "#191937") << i;
        EXPECT_EQ(f.segments[i].width, 2) << i;
    }
    EXPECT_EQ(f.segments[32].width, 3);
    // Channels are cut off, not rounded: 245 * 0.9224 is 225.98 and becomes 225, or e1.
    EXPECT_EQ(f.segments[49].fill, "#66e117");  // (111, 245, 25) at intensity 0.98^4
    EXPECT_EQ(f.segments[49].width, 6);
    // Only the point at progress 0.98 bursts, shared by segments 48 and 49.
    for (int i = 0; i < 50; ++i) {
        const RingPoint a = pentagram_point(37, i / 50.0, 22, 0), b = pentagram_point(37, (i + 1) / 50.0, 22, 0);
        const bool start_bursts = i == 49, end_bursts = i == 48;
        EXPECT_EQ(std::abs(f.segments[i].x1 - a.x) > 1e-9 || std::abs(f.segments[i].y1 - a.y) > 1e-9, start_bursts) << i;
        EXPECT_EQ(std::abs(f.segments[i].x2 - b.x) > 1e-9 || std::abs(f.segments[i].y2 - b.y) > 1e-9, end_bursts) << i;
    }
    // The sine term is 0 at a vertex and 1 halfway along an edge, so the force fades away from the
    // vertices.
    const RingPoint burst = pentagram_point(37, 0.98, 22, 0, std::pow(0.98, 4) * (1 - std::abs(std::sin(0.98 * PI * 5))));
    EXPECT_NEAR(f.segments[49].x1, burst.x, 1e-9);
    EXPECT_NEAR(std::pow(0.98, 4) * (1 - std::abs(std::sin(0.98 * PI * 5))), 0.6373, 1e-4);

    RingPhases half;
    // Half a turn puts the light at progress 0.5: segment 24 just behind it is bright, segment 25
    // just ahead is dark, and segment 0 has faded to 0.5^4 = 0.0625.
    half.angle_offset = PI;
    const RingFrame g = ring_frame(TOOLBAR, half, false, true);
    EXPECT_EQ(g.segments[0].fill, "#191937");
    EXPECT_NE(g.segments[24].fill, "#191937");
    EXPECT_EQ(g.segments[25].fill, "#191937");
}

TEST(RingFrame, BusyWhileSimulatingHasBusySizesWithTheTravellingLight) {
    RingPhases p;
    p.pulse_val = PI / 2;
    // Both frames use the same phases, so a difference between them comes from the simulating flag
    // alone.
    const RingFrame both = ring_frame(TOOLBAR, p, true, true);
    const RingFrame busy = ring_frame(TOOLBAR, p, true, false);
    EXPECT_DOUBLE_EQ(both.dots[0].x1, busy.dots[0].x1);
    EXPECT_EQ(both.segments[0].fill, "#191937");
    EXPECT_EQ(both.segments[0].width, 2);  // max(1, int(6 * 0.4))
    EXPECT_EQ(both.segments[49].width, 7);  // int(6 * (0.6 + 0.9224 * 0.7))
}

}  // namespace
