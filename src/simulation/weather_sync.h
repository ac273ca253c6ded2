#pragma once
// The tropical-weather sync: the present weather at the home place of the profile's
// biotope, played on the controller's lights as a storm, a cloud-dimmed or a clear scene.
// One worker per click; it works from a copy taken on the GUI thread and touches no widget.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "net/weather_service.h"
#include "simulation/live_effects.h"

namespace korvelt {

// A biotope's reference place.
struct BiotopePlace {
    double lat = 0, lon = 0;
    std::string name;
};
using BiotopePlaces = std::map<std::string, BiotopePlace>;

// What a run reads of the studio, copied at the click.
struct WeatherSnapshot {
    std::optional<std::string> profile_name;      // none without an active profile
    std::vector<std::vector<int>> step_levels;    // each step's levels, in list order
    std::optional<BiotopePlaces> places;          // the biotope templates' table, once made
};

using WeatherFetch = std::function<std::optional<net::CurrentWeather>(const BiotopePlace&)>;

// The biotope named by the first keyword found in the profile's name; amazonas otherwise.
std::string biotope_of_profile(const std::optional<std::string>& profile_name);
// The biotope's place in the table (the built-in Manaus table without one), else amazonas'.
BiotopePlace place_of_biotope(const std::string& biotope, const std::optional<BiotopePlaces>& places);

// Each channel's peak over the steps with at least five levels, never under 50.
std::vector<int> peak_levels(const std::vector<std::vector<int>>& step_levels);

// The run itself, on the calling thread: it returns once the scene's last fade has started.
void _weather_worker(EffectsOutlet& outlet, const WeatherSnapshot& snapshot, const WeatherFetch& fetch);

// Starts one run on a worker thread against the weather service.
void sync_with_tropical_weather(const LiveEffectsPtr& effects, WeatherSnapshot snapshot);

}  // namespace korvelt
