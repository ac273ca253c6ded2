#pragma once
// Random lightning on the two white channels.

#include <vector>

namespace korvelt {

class ThunderstormEngine {
public:
    double flash_probability = 0.06;  // chance of a full flash per call, and of a partial one

    // The levels with lightning: a full flash sets K1 and K2 to 100, a partial one raises
    // them to at least 60 and 40. Draws from the studio's random generator. Throws
    // std::out_of_range for fewer than two levels.
    std::vector<int> inject_lightning_strobe(const std::vector<int>& base_channels) const;
    // The same with the dice given (0 <= dice < 1).
    std::vector<int> strobe_with_dice(const std::vector<int>& base_channels, double dice) const;
};

}  // namespace korvelt
