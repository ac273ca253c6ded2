#pragma once
// The arithmetic of the simulated day, apart from any window: one tick's minute, levels,
// LED load and cloud dimming, the speed selector's reading and the clock's text.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/mode.h"
#include "simulation/cloud_drift_engine.h"

namespace korvelt {

inline constexpr int SIM_TICK_MS = 40;
inline constexpr double SIM_DAY_MINUTES = 1440.0;

struct PlaybackFrame {
    int current_min = 0;             // the whole simulated minute
    std::vector<double> levels;      // at the fractional minute, cloud-dimmed when clouds are given
    std::optional<double> led_load;  // undimmed mean, one decimal; none for an empty level list
};

// Advances the simulated minute by 0.1 x speed; false when that ends the day. The minute is
// carried from tick to tick and grows by one addition per tick, so its rounding drifts as
// the played day always has (x1 ends on tick 14401, not 14400).
bool advance_sim_minute(double& sim_float, int speed);

// What a tick shows at the fractional minute: the mode's levels (five zeros without a
// mode), dimmed by `clouds`, when given, with the factor of the whole minute; the LED load
// is the mean before dimming. Throws what the mode's interpolation throws.
PlaybackFrame playback_frame(double sim_float, const Mode* mode, const CloudDriftEngine* clouds);

// The speed selector's text with every "x" removed, as a whole number ("x128" gives 128);
// 1 when it does not read as one.
int parse_sim_speed(std::string_view text);

}  // namespace korvelt
