#pragma once
// The plan the assistant reads out of the description itself when the AI service gives
// none: every time of day in it becomes a step, the percentages give the levels by position.

#include <string_view>

#include "util/json.h"

namespace korvelt {

// Step records in ascending minute order, all five channels at one level: the first time at
// 0, the second at the first percentage (30 without one), the third at the second (80), and
// the k-th at the (k-1)-th (0). Times are "H", "HH", "H:MM" or "HH:MM" anywhere (also inside
// longer numbers and percentages), kept once each when they name a real time of day. A text
// without one gives the default day: 00:00 at 0, 06:00 at 0, 12:00 at 80, 18:00 at 0.
Json fallback_steps(std::string_view text);

}  // namespace korvelt
