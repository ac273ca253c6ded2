#pragma once
// Coordinates of the day timeline: minutes to canvas x and back, rows to channels, and
// the marker under the pointer. Pure functions of the canvas size, so the widget asks
// the canvas for its size at every call and nothing follows a resize late.

#include <vector>

#include "model/step.h"

namespace korvelt::editor {

inline constexpr int PAD_L = 75;   // x of minute 0; channel names stand left of it
inline constexpr int PAD_R = 10;   // minute 1440 lies this far from the right edge
inline constexpr int MARKER = 6;   // half width of a step marker
inline constexpr int GRID_STEP = 2;  // snap width in minutes, hour-grid spacing in hours
inline constexpr double STEP_HIT_TOL = 10.0;  // marker hit radius in pixels

// Canvas size as Tk reports it (1 x 1 before the canvas is first shown).
struct CanvasSize {
    int width = 1;
    int height = 1;
};

inline int usable_width(int width) { return width - PAD_L - PAD_R; }

// The drawing's mapping: PAD_L + (minute / 1440) * usable, with no guard for a narrow canvas.
double minute_x(double minute, int width);
// Minute to x for the pointer code: PAD_L on a canvas 85 pixels wide or less.
double tx(double minute, int width);
// Canvas x to an even minute 0..1440: truncated toward zero, floored to the grid, clamped.
int x_to_min(double x, int width, int grid_step = GRID_STEP);
// Row height of a channel lane: max(35, (H - 22) floor-divided by NUM_CH).
int row_height(int height);
// Canvas y to a channel 0..NUM_CH-1 (above the top gives 0, below the last row the last).
int y_to_ch(long y, int height);
// The first step in `sorted_steps` (time order) whose marker lies within `tol` pixels of x,
// whatever the row; null when none does.
StepPtr find_step_near(const std::vector<StepPtr>& sorted_steps, double x, int width, double tol = STEP_HIT_TOL);

}  // namespace korvelt::editor
