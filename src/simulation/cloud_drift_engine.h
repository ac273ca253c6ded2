#pragma once
// Cloud drift: slow dimming of the daylight by passing clouds.

namespace korvelt {

class CloudDriftEngine {
public:
    double cloud_density = 0.35;
    double speed_modifier = 1.0;

    // The light factor (0..1) that the clouds leave at a minute of the day.
    double calculate_cloud_factor(double minute) const;
};

}  // namespace korvelt
