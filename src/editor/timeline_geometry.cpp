/*
 * Converts minutes to canvas x and back, and y to a channel, from the canvas size given with each
 * call. minute_x is the bare formula; tx adds the guard for narrow canvases, and find_step_near
 * measures in pixels through it.
 */
#include "editor/timeline_geometry.h"

#include <algorithm>
#include <cmath>

#include "model/channels.h"
#include "util/convert.h"

namespace korvelt::editor {

double minute_x(double minute, int width) {
    const double usable = usable_width(width);
    return PAD_L + (minute / 1440.0) * usable;
}

double tx(double minute, int width) {
    if (usable_width(width) <= 0) return PAD_L;
    return minute_x(minute, width);
}

int x_to_min(double x, int width, int grid_step) {
    const int usable = usable_width(width);
    if (usable <= 0) return 0;
    double raw = (x - PAD_L) / usable * 1440.0;
    // Far outside the day the clamp below decides anyway; keep the cast defined.
    if (!(raw > -1e9)) raw = -1e9;
    if (raw > 1e9) raw = 1e9;
    const long long minute = static_cast<long long>(raw);  // truncates toward zero
    // On a canvas 805 pixels wide, x = 200.8 gives minute 251, which snaps down to 250.
    const long long snapped = floor_div(minute, static_cast<long long>(grid_step)) * grid_step;
    return static_cast<int>(std::clamp<long long>(snapped, 0, 1440));
}

// With five channels a height of 222 gives rows of 40. Rows never go below 35, so on a low canvas
// the last ones run past the lower edge.
int row_height(int height) { return std::max<long long>(35, floor_div(static_cast<long long>(height) - 22, NUM_CH)); }

int y_to_ch(long y, int height) {
    const long long ch = floor_div(static_cast<long long>(y), static_cast<long long>(row_height(height)));
    return static_cast<int>(std::clamp<long long>(ch, 0, NUM_CH - 1));
}

StepPtr find_step_near(const std::vector<StepPtr>& sorted_steps, double x, int width, double tol) {
    // Takes the earliest step within reach, not the closest.
    for (const StepPtr& s : sorted_steps) {
        if (std::abs(tx(s->time_min, width) - x) <= tol) return s;
    }
    return nullptr;
}

}  // namespace korvelt::editor
