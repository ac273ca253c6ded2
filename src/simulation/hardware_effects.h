#pragma once
// Numeric light effects on the five channel levels of one moment, knowing nothing of
// windows or controllers: habitat limits, acclimatization ramp, clouds, lightning,
// moonlight and the algae guard, switched by an effects block shaped like a profile
// document's. Nothing here catches an error: a level list shorter than five or a value of
// the wrong type throws to the caller.

#include <array>
#include <string_view>
#include <vector>

#include "simulation/cloud_drift_engine.h"
#include "simulation/thunderstorm_engine.h"
#include "util/json.h"

namespace korvelt {

struct Habitat {
    std::string_view id;
    double cloud_chance;  // carried as data, read by nothing
    double storm_chance;  // carried as data, read by nothing
    int blue_limit;       // upper limit in percent for K3
    int moon_strength;    // carried as data, read by nothing
};

inline constexpr std::array<Habitat, 6> HABITATS{{
    {"marine_reef_v1", 0.35, 0.15, 100, 20},
    {"lake_malawi_v1", 0.15, 0.03, 90, 10},
    {"lake_tanganjika_v1", 0.2, 0.05, 95, 12},
    {"asia_monsoon_v1", 0.55, 0.25, 85, 15},
    {"amazon_v1", 0.65, 0.2, 80, 8},
    {"generic", 0.2, 0.05, 100, 10},
}};

// The row of a habitat id; an unknown id gives the generic row.
const Habitat& habitat_for(std::string_view template_id);

// Each takes an effect's sub-block (`enabled`, and its own keys) and returns the levels
// unchanged when the block is not enabled.

// Rises linearly from 0 at `start_time` (Unix seconds, default now) to the full levels
// `days` (default 1) days later. A period of 0 days is over at once: the levels stay full.
std::vector<int> apply_acclimation(const std::vector<int>& values, const Json& data);
std::vector<int> apply_acclimation(const std::vector<int>& values, const Json& data, double now);
// Caps K3 and K5 at `max_blue` (default 90).
std::vector<int> apply_algae_guard(const std::vector<int>& values, const Json& data);
// Raises K5 to at least `strength` (default 10), at every minute.
std::vector<int> apply_moon(const std::vector<int>& values, const Json& data);

// The whole pipeline: acclimatization, the habitat's K3 limit, cloud drift (weather enabled
// and cloud_drift), lightning (thunderstorm alone), moonlight, algae guard, in that order.
std::vector<int> apply_hardware_effects(const std::vector<int>& values, const Json& effects,
                                        std::string_view template_id, double current_minutes);

}  // namespace korvelt
