#pragma once
// Cloud drift: slow dimming of the daylight by passing clouds, as two overlaid waves.

namespace korvelt {

class CloudDriftEngine {
public:
    double cloud_density = 0.35;  // depth of the dimming: the factor never falls below 1 - density
    double speed_modifier = 1.0;  // 2.0 lets the clouds pass twice as fast

    // The light factor the clouds leave at a minute of the day (0.65..1.0 with the defaults).
    double calculate_cloud_factor(double current_minutes) const;
};

}  // namespace korvelt
