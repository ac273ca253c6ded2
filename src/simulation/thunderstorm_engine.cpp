/*
 * Adds lightning to a copy of the levels from a single throw of the dice; with the dice passed in,
 * the result is repeatable.
 */
#include "simulation/thunderstorm_engine.h"

#include <algorithm>

#include "util/random.h"

namespace korvelt {

std::vector<int> ThunderstormEngine::inject_lightning_strobe(const std::vector<int>& base_channels) const {
    return strobe_with_dice(base_channels, random_unit());
}

std::vector<int> ThunderstormEngine::strobe_with_dice(const std::vector<int>& base_channels, double dice) const {
    std::vector<int> mod_channels = base_channels;
    // At the default 0.06, dice above 0.94 give a full flash and those above 0.88 up to 0.94 a
    // partial one. The full flash must be tested first, as the second condition covers its range
    // too.
    if (dice > 1.0 - flash_probability) {
        mod_channels.at(0) = 100;
        mod_channels.at(1) = 100;
    } else if (dice > 1.0 - flash_probability * 2) {
        mod_channels.at(0) = std::max(mod_channels.at(0), 60);
        mod_channels.at(1) = std::max(mod_channels.at(1), 40);
    }
    return mod_channels;
}

}  // namespace korvelt
