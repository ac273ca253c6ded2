/*
 * Works out what one tick of the simulated day shows, holding no state of its own: the caller
 * keeps the fractional minute, advances it here and passes it back for the frame. Levels turn from
 * whole numbers into doubles, so cloud dimming keeps its fractions.
 */
#include "simulation/playback.h"

#include <climits>
#include <numeric>

#include "util/convert.h"

namespace korvelt {

bool advance_sim_minute(double& sim_float, int speed) {
    sim_float += 0.1 * speed;
    return sim_float < SIM_DAY_MINUTES;
}

PlaybackFrame playback_frame(double sim_float, const Mode* mode, const CloudDriftEngine* clouds) {
    PlaybackFrame frame;
    frame.current_min = static_cast<int>(sim_float);

    const std::vector<int> scheduled = mode ? mode->get_brightness_at(sim_float) : std::vector<int>(NUM_CH, 0);
    frame.levels.assign(scheduled.begin(), scheduled.end());
    // An empty list leaves the load unset, which also avoids a division by zero.
    if (!scheduled.empty()) {
        const double sum = std::accumulate(scheduled.begin(), scheduled.end(), 0.0);
        frame.led_load = round_digits(sum / static_cast<double>(scheduled.size()), 1);
    }
    if (clouds) {
        const double cloud_factor = clouds->calculate_cloud_factor(frame.current_min);
        for (double& level : frame.levels) level *= cloud_factor;
    }
    return frame;
}

int parse_sim_speed(std::string_view text) {
    std::string digits;
    for (char c : text)
        if (c != 'x') digits += c;
    const auto speed = py_int_text(digits);
    // The range is checked before the narrowing cast, so a number too large for int gives speed 1
    // and not a wrapped value.
    if (!speed || *speed < INT_MIN || *speed > INT_MAX) return 1;
    return static_cast<int>(*speed);
}

}  // namespace korvelt
