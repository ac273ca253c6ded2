/*
 * Ramps channel levels linearly from the shared state table to new targets, blocking the calling
 * thread for the whole fade. Each step works out every target's level, sends the five live
 * channels in one request and then pauses. The table takes the targets only in the last step, so a
 * fade that throws before then leaves the old start levels for the next one.
 */
#include "simulation/channel_fades.h"

#include <cmath>

#include "util/convert.h"

namespace korvelt {

const char* const LIVE_CHANNEL_KEYS[5] = {"Channel 1", "Channel 2", "Channel 3", "Channel 4", "Channel 5"};

// 0.12 s gives 2.4, hence 2 steps. NaN and anything below one step give 1, and the 1e15 cap keeps
// the cast defined for huge or infinite durations.
long long fade_step_count(double duration_seconds) {
    const double steps = std::trunc(duration_seconds * 20);
    return steps >= 1 ? static_cast<long long>(std::fmin(steps, 1e15)) : 1;
}

void _fade_worker(EffectsOutlet& outlet, const ChannelLevels& targets, double duration_seconds) {
    LedStates& states = outlet.current_led_states();
    states.prepare(targets);
    const long long steps = fade_step_count(duration_seconds);
    const double sleep_time = duration_seconds / static_cast<double>(steps);
    outlet.log("🌓 Initiating smooth profile transition over " + number_text(duration_seconds) + "s...", "info");

    for (long long step = 1; step <= steps; ++step) {
        const double t = static_cast<double>(step) / static_cast<double>(steps);
        // A channel without a target is sent as 0; it does not keep its present level.
        Json live_list = Json::array({0, 0, 0, 0, 0});
        for (const auto& [key, target] : targets) {
            // Read again at each step, so another fade that ends meanwhile moves this one's
            // starting point.
            const double start = states.level(key);
            const long long level = to_int(Json(start + (target - start) * t), "fade level");
            if (step == steps) states.set(key, target);
            for (size_t ch = 0; ch < 5; ++ch)
                if (key == LIVE_CHANNEL_KEYS[ch]) live_list[ch] = level;
        }
        if (outlet.has_controller_link()) outlet.send_live_override(live_list);
        outlet.sleep(sleep_time);
    }
    outlet.log("✓ Transition complete. New light profile applied.", "ok");
}

}  // namespace korvelt
