#pragma once
// The Central European summer-time rule, applied to a wall-clock time wherever the
// computer is: from the last Sunday of March at 02:00:00 up to (not including) the last
// Sunday of October at 03:00:00. No time-zone data is used.

#include "util/clock.h"

namespace korvelt {

bool is_central_european_dst(const LocalDateTime& t);

}  // namespace korvelt
