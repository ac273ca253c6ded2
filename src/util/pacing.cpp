/*
 * Both methods multiply unscaled seconds by one factor; a pause reports the unscaled figure before
 * it sleeps.
 */
#include "util/pacing.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace korvelt {

void Pacing::pause(double seconds) const {
    if (on_pause) on_pause(seconds);
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds * scale_));
}

std::chrono::milliseconds Pacing::bound(double seconds) const {
    // At scale 0.001, 0.2 seconds rounds to 0 ms and is raised to 1.
    return std::chrono::milliseconds(std::max<long long>(1, std::llround(seconds * scale_ * 1000.0)));
}

}  // namespace korvelt
