/*
 * Overlays a fast and a slow wave to turn a minute into a light factor, keeping nothing between
 * calls.
 */
#include "simulation/cloud_drift_engine.h"

#include <cmath>

namespace korvelt {

double CloudDriftEngine::calculate_cloud_factor(double current_minutes) const {
    const double time_factor1 = current_minutes * 0.12 * speed_modifier;
    const double time_factor2 = current_minutes * 0.05 * speed_modifier;
    // The weights add up to 1, which holds the wave within -1..1. Minute 0 gives 0.3, then a glow
    // of 0.65 and a factor of 0.7725 at the default density.
    const double wave = std::sin(time_factor1) * 0.7 + std::cos(time_factor2) * 0.3;
    const double normalized_glow = (wave + 1.0) / 2.0;
    return 1.0 - normalized_glow * cloud_density;
}

}  // namespace korvelt
