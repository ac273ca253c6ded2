#pragma once
// The care engine: moon cycle, seasonal light, algae guard and fish acclimatization modules,
// ticking once a second while enabled.

#include <array>
#include <optional>
#include <string>

namespace korvelt {

// What the care engine needs of the studio: somewhere to write its log lines.
class CareEngineHost {
public:
    virtual ~CareEngineHost() = default;
    virtual void log_message(const std::string& message, const std::string& level) = 0;
};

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
    explicit VerdigoEngine(CareEngineHost& app);

    void tick();

    CareEngineHost& app;
    bool enabled = false;
    CareModules modules;
    RuntimeAdjustments runtime_adjustments;
};

}  // namespace korvelt
