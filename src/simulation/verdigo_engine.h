#pragma once
// The care engine: moon cycle, seasonal light, algae guard and fish acclimatization modules,
// ticking once a second while enabled.

#include <array>
#include <optional>
#include <string>

namespace korvelt {

class VantorApp;

// The module switches; the last two exist only once something has set them.
struct CareModules {
    bool moon_cycle = false;
    bool seasonal_light = false;
    std::optional<bool> algae_guard;
    std::optional<bool> fish_acclimation;

    // As the engine prints them, e.g. {'moon_cycle': False, 'seasonal_light': False}.
    std::string describe() const;
};

struct RuntimeAdjustments {
    std::array<int, 5> channel_offsets{0, 0, 0, 0, 0};
    int time_shift = 0;
};

class VerdigoEngine {
public:
    explicit VerdigoEngine(VantorApp& app);

    void tick();

    VantorApp& app;
    bool enabled = false;
    CareModules modules;
    RuntimeAdjustments runtime_adjustments;
};

}  // namespace korvelt
