/*
 * Turns a weather reading into a lighting scene on the controller's channels. A run goes from
 * profile name to biotope to coordinates, gets cloud cover and a weather code for them, or makes
 * both up when the fetch returns nothing, and picks one of three scenes from the two numbers. The
 * scenes share one base, the peak levels of the profile's steps: the storm ends on it, the cloud
 * scene scales it down and the clear scene fades straight to it. The storm sleeps between its
 * steps and so holds its thread, which is why the public entry point hands the run to a worker.
 */
#include "simulation/weather_sync.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "simulation/channel_fades.h"
#include "util/random.h"
#include "util/utf8.h"
#include "util/worker.h"

namespace korvelt {

namespace {

// Profile-name keywords, searched in this order.
const std::pair<const char*, const char*> BIOTOPE_KEYWORDS[] = {
    {"Amazonas", "amazonas"},   {"Marine", "marine_coral"}, {"Malawi", "malawi_cichlid"},
    {"Tanganjika", "tanganjika"}, {"Asia", "asia_blackwater"}, {"Aquascape", "aquascaping"},
};

// Only amazonas is listed, so without a table from the snapshot every other biotope also resolves
// to Manaus.
const BiotopePlaces BUILT_IN_PLACES = {{"amazonas", {-3.119, -60.0217, "Manaus, Brazil"}}};

// WMO codes of a thunderstorm, with slight or with heavy hail.
bool is_thunderstorm(int weather_code) { return weather_code == 95 || weather_code == 96 || weather_code == 99; }

const Json FLASH = Json::array({100, 10, 10, 20, 100});
// These are the levels of the fade that opens storm_scene, so each flash drops back to the
// darkness it came from.
const Json STORM_BACKGROUND = Json::array({12, 0, 0, 0, 20});
const Json SECOND_FLASH = Json::array({100, 0, 0, 10, 100});

// Pairs levels with channel keys by position. Levels past the fifth are ignored, and a shorter
// list names fewer channels.
ChannelLevels as_channels(const std::vector<double>& levels) {
    ChannelLevels channels;
    for (size_t ch = 0; ch < levels.size() && ch < 5; ++ch) channels.emplace_back(LIVE_CHANNEL_KEYS[ch], levels[ch]);
    return channels;
}

// Draws whole milliseconds but returns seconds, the unit of the fade and sleep calls: 25 becomes
// 0.025.
double pause_ms(int lo, int hi) { return random_int(lo, hi) / 1000.0; }

void storm_scene(EffectsOutlet& outlet, const std::string& place, const std::vector<int>& base) {
    outlet.log("⛈️ Warning: Thunderstorm active in " + place + "! Starting Plasma Sequence...", "warn");
    outlet.fade_led_channels(as_channels({12.0, 0.0, 0.0, 0.0, 20.0}), 2.0);
    // Lasts as long as the fade just started, so the first flash comes out of the finished dark
    // background.
    outlet.sleep(2.0);
    const int strikes = random_int(4, 9);
    for (int strike = 0; strike < strikes; ++strike) {
        // Asked again for each strike: without a link the flashes are skipped, but the pauses
        // still run and the closing fade is still requested.
        if (outlet.has_controller_link()) {
            outlet.send_live_override(FLASH);
            outlet.sleep(pause_ms(25, 65));
            outlet.send_live_override(STORM_BACKGROUND);
            // About two strikes in three get a second flash after a short dark gap.
            if (random_unit() < 0.65) {
                outlet.sleep(pause_ms(15, 35));
                outlet.send_live_override(SECOND_FLASH);
                outlet.sleep(pause_ms(20, 45));
                outlet.send_live_override(STORM_BACKGROUND);
            }
        }
        outlet.sleep(0.4 + 1.8 * random_unit());
    }
    outlet.fade_led_channels(as_channels({base.begin(), base.end()}), 3.0);
}

void cloud_scene(EffectsOutlet& outlet, const std::string& place, const std::vector<int>& base, int cloud_cover) {
    // Full cover takes away 40 % at most: a cover of 50 gives 0.8 and 100 gives 0.6.
    const double dim_factor = 1.0 - cloud_cover / 250.0;
    std::vector<double> dimmed;
    // Fractions are cut, not rounded: a level of 55 under a cover of 30 is 48.4 and becomes 48.
    for (int level : base) dimmed.push_back(std::clamp(std::trunc(level * dim_factor), 0.0, 100.0));
    outlet.log("☁️ Cloud coverage shading applied: " + std::to_string(static_cast<long long>(dim_factor * 100)) +
                   "% light intensity in " + place + ".",
               "info");
    outlet.fade_led_channels(as_channels(dimmed), 6.0);
}

void clear_scene(EffectsOutlet& outlet, const std::string& place, const std::vector<int>& base) {
    outlet.log("☀️ Clear tropical sun over " + place + ". Applying peak spectrum.", "info");
    outlet.fade_led_channels(as_channels({base.begin(), base.end()}), 5.0);
}

}  // namespace

std::string biotope_of_profile(const std::optional<std::string>& profile_name) {
    // The order of the table decides, not the position in the name: "Asia and Malawi" gives
    // malawi_cichlid. The search is case-sensitive.
    if (profile_name)
        for (const auto& [keyword, biotope] : BIOTOPE_KEYWORDS)
            if (profile_name->find(keyword) != std::string::npos) return biotope;
    return "amazonas";
}

BiotopePlace place_of_biotope(const std::string& biotope, const std::optional<BiotopePlaces>& places) {
    const BiotopePlaces& table = places ? *places : BUILT_IN_PLACES;
    if (const auto found = table.find(biotope); found != table.end()) return found->second;
    // A table passed in must hold amazonas whenever the biotope asked for may be absent, because
    // at throws std::out_of_range without it.
    return table.at("amazonas");
}

std::vector<int> peak_levels(const std::vector<std::vector<int>>& step_levels) {
    // Starting at 50 sets the floor and also covers an empty step list. Steps of 80, 10, 0, 0, 0
    // and 20, 60, 0, 0, 0 give 80, 60, 50, 50, 50.
    std::vector<int> peak(5, 50);
    for (const std::vector<int>& levels : step_levels) {
        if (levels.size() < 5) continue;
        for (size_t ch = 0; ch < 5; ++ch) peak[ch] = std::max(peak[ch], levels[ch]);
    }
    return peak;
}

void _weather_worker(EffectsOutlet& outlet, const WeatherSnapshot& snapshot, const WeatherFetch& fetch) {
    const BiotopePlace gps = place_of_biotope(biotope_of_profile(snapshot.profile_name), snapshot.places);
    const std::string& place = gps.name;
    outlet.log("📡 Requesting real-time satellite data for " + place + "...", "info");

    int cloud_cover = 0, weather_code = 0;
    if (const std::optional<net::CurrentWeather> answer = fetch(gps)) {
        cloud_cover = answer->cloud_cover;
        weather_code = answer->weather_code;
    } else {
        outlet.log("🌦️ Station busy. Simulating real-time micro-climate for " + place + "...", "info");
        cloud_cover = random_int(10, 85);
        // The simulated code is either a thunderstorm or 0; with 0, the simulated cover alone
        // chooses between the cloud and the clear scene.
        weather_code = random_unit() < 0.12 ? 95 : 0;
    }

    // From here on a failure ends the run with one line in the log.
    try {
        outlet.log("🌦️ " + place + " Cloud Coverage: " + std::to_string(cloud_cover) +
                       "% | WMO-Code: " + std::to_string(weather_code),
                   "ok");
        const std::vector<int> base = peak_levels(snapshot.step_levels);
        // The storm is tested first and wins whatever the cover. Otherwise a cover of 25 still
        // counts as clear and 26 as cloudy.
        if (is_thunderstorm(weather_code))
            storm_scene(outlet, place, base);
        else if (cloud_cover > 25)
            cloud_scene(outlet, place, base, cloud_cover);
        else
            clear_scene(outlet, place, base);
    } catch (const std::exception& e) {
        outlet.log("❌ Weather Process Error: " + utf8_prefix(e.what(), 40), "err");
    } catch (...) {
        outlet.log("❌ Weather Process Error: unknown error", "err");
    }
}

void sync_with_tropical_weather(const LiveEffectsPtr& effects, WeatherSnapshot snapshot) {
    // The worker's function owns the snapshot and holds its own copy of the effects pointer, so it
    // refers to nothing on the caller's stack.
    start_worker("weather sync", [effects, snapshot = std::move(snapshot)] {
        _weather_worker(*effects, snapshot, [](const BiotopePlace& gps) {
            return net::fetch_current_weather(gps.lat, gps.lon);
        });
    });
}

}  // namespace korvelt
