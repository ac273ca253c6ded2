#pragma once
// The configurator's day: six steps from a photoperiod and five channel peaks, with
// moonlight after sunset for the biotopes that have it.

#include <string_view>
#include <vector>

#include "model/step.h"

namespace korvelt {

struct PresetMatrix {
    long long sunrise_start = 390;  // minute the ramp up starts
    long long sunset_end = 1290;    // minute only the moonlight is left
    std::vector<int> peaks;         // K1..K5 in percent
};

// K5 after sunset: the peak, at most 25, for the five biotopes with moonlight; else 0.
int moonlight_blue(std::string_view template_key, int blue_peak);

// Night from midnight, the 90-minute ramps up to and down from the peaks, the moonlight at
// sunset and darkness an hour later (not wrapped past midnight: a sunset at 1410 gives
// 1470), sorted by minute, each step's fade flag set to `fade`.
std::vector<StepPtr> preset_matrix_steps(const PresetMatrix& matrix, std::string_view template_key, bool fade);

}  // namespace korvelt
