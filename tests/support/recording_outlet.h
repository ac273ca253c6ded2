#pragma once
// An effects outlet that records what a fade or a weather run does, in order, without
// threads, pauses or a controller. Fades are recorded, not run.

#include <functional>
#include <string>
#include <vector>

#include "simulation/live_effects.h"

namespace korvelt::testing {

class RecordingOutlet : public EffectsOutlet {
public:
    struct Line {
        std::string message, level;
    };
    struct Fade {
        ChannelLevels targets;
        double seconds;
    };

    void log(const std::string& message, const std::string& level) override {
        lines.push_back({message, level});
        events.push_back("log " + message);
    }
    bool has_controller_link() override { return linked; }
    void send_live_override(const Json& channels) override {
        sends.push_back(channels);
        events.push_back("send " + channels.dump());
    }
    void sleep(double seconds) override {
        sleeps.push_back(seconds);
        events.push_back("sleep");
        if (on_sleep) on_sleep(sleeps.size());
    }
    void fade_led_channels(const ChannelLevels& targets, double seconds) override {
        if (on_fade) on_fade();
        fades.push_back({targets, seconds});
        events.push_back("fade");
    }
    LedStates& current_led_states() override { return states; }

    // The levels of a recorded fade, in its order.
    static std::vector<double> levels_of(const Fade& fade) {
        std::vector<double> levels;
        for (const auto& [key, level] : fade.targets) levels.push_back(level);
        return levels;
    }

    bool linked = true;
    std::function<void(size_t sleeps_so_far)> on_sleep;
    std::function<void()> on_fade;  // before a fade is recorded: may throw

    std::vector<Line> lines;
    std::vector<Json> sends;
    std::vector<double> sleeps;
    std::vector<Fade> fades;
    std::vector<std::string> events;
    LedStates states;
};

}  // namespace korvelt::testing
