#pragma once
// The care engine: moon cycle, seasonal light, algae guard and fish acclimatization modules,
// ticking once a second while enabled. Its factors are published in runtime_adjustments; the
// light the studio shows and sends does not depend on them.

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "util/clock.h"

namespace korvelt {

// What the care engine needs of the studio.
class CareEngineHost {
public:
    virtual ~CareEngineHost() = default;
    virtual void log_message(const std::string& message, const std::string& level) = 0;
    // Caps the active profile's channel 5.
    virtual void apply_algae_guard() = 0;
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
    // Absent until the first tick that computes them.
    std::optional<double> moon_factor;    // 0.0 at new moon .. 0.15 at full moon
    std::optional<double> season_factor;  // 0.85, 0.9, 0.95 or 1.0
};

// The moon's share of light for a date: 0.0 at the new moon of 2024-01-11, 0.15 at full
// moon, over a 29.53-day cycle, to three decimals.
double moon_factor_on(const CalendarDate& date);
// The season's light for a month (1-12) of the northern year.
double season_factor_in(int month);

class VerdigoEngine {
public:
    explicit VerdigoEngine(CareEngineHost& app);

    // One line to the studio's log, behind the engine's own prefix.
    void log(const std::string& text);
    // The once-a-second step: nothing while disabled.
    void tick();
    void check_moon_cycle();
    void check_seasonal_light();
    // The algae guard on the active profile, when its module is on.
    void check_algae();

    CareEngineHost& app;
    bool enabled = false;
    CareModules modules;
    RuntimeAdjustments runtime_adjustments;
    std::function<CalendarDate()> today = local_today;  // tests set their own
};

}  // namespace korvelt
