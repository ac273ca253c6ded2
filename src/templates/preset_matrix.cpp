/*
 * Turns a photoperiod and channel peaks into a day of steps, placing the ramps at constant offsets
 * from its two times and letting the key decide only the blue left at sunset.
 */
#include "templates/preset_matrix.h"

#include <algorithm>
#include <array>

#include "model/channels.h"

namespace korvelt {

namespace {

constexpr long long SUNRISE_RAMP = 90, SUNSET_RAMP = 90, DARKNESS_AFTER_SUNSET = 60;
constexpr int MOONLIGHT_CAP = 25;
constexpr std::array<std::string_view, 5> MOONLIGHT_KEYS = {"marine_coral", "malawi_cichlid", "tanganjika",
                                                            "amazonas", "asia_blackwater"};

}  // namespace

// Taking the smaller value keeps the moonlight from outshining the day: marine_coral with a peak
// of 60 gives 25, with a peak of 10 it gives 10.
int moonlight_blue(std::string_view template_key, int blue_peak) {
    const bool has_moon = std::find(MOONLIGHT_KEYS.begin(), MOONLIGHT_KEYS.end(), template_key) != MOONLIGHT_KEYS.end();
    return has_moon ? std::min(MOONLIGHT_CAP, blue_peak) : 0;
}

std::vector<StepPtr> preset_matrix_steps(const PresetMatrix& matrix, std::string_view template_key, bool fade) {
    std::vector<int> peaks = matrix.peaks;
    // Pads or cuts to NUM_CH, so the K5 access below is valid for any input.
    peaks.resize(NUM_CH, 0);
    const std::vector<int> off(NUM_CH, 0);
    std::vector<int> moon = off;
    moon[NUM_CH - 1] = moonlight_blue(template_key, peaks[NUM_CH - 1]);

    const long long s = matrix.sunrise_start, e = matrix.sunset_end;
    std::vector<StepPtr> steps;
    const auto add = [&](long long minute, const std::vector<int>& levels) {
        steps.push_back(std::make_shared<Step>(minute, levels, fade));
    };
    // With 390 and 1290 the steps fall at 0, 390, 480, 1200, 1290 and 1350.
    add(0, off);
    add(s, off);
    add(s + SUNRISE_RAMP, peaks);
    add(e - SUNSET_RAMP, peaks);
    add(e, moon);
    add(e + DARKNESS_AFTER_SUNSET, off);
    // Ramps overlap in a day shorter than 180 minutes: 600 to 700 puts the peaks at 690 and 610.
    sort_by_minute(steps);
    return steps;
}

}  // namespace korvelt
