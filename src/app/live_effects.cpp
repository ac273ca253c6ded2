// The window's effects on the controller: channel fades and the tropical-weather sync.

#include "app/host_link.h"
#include "controller/hardware_network_manager.h"

namespace korvelt {

void VantorApp::fade_led_channels(const ChannelLevels& target_channels, double duration_seconds) {
    live_effects->fade_led_channels(target_channels, duration_seconds);
}

// The korvelt:: prefix is needed: inside this method the bare name would find the member itself,
// not the free function.
void VantorApp::sync_with_tropical_weather() { korvelt::sync_with_tropical_weather(live_effects, weather_snapshot()); }

// Levels are gathered in step order, one entry per step. Without an active mode the name and
// levels keep their defaults, but the places are still filled in.
WeatherSnapshot VantorApp::weather_snapshot() const {
    WeatherSnapshot snapshot;
    if (active_mode) {
        snapshot.profile_name = active_mode->name;
        for (const StepPtr& step : active_mode->steps) snapshot.step_levels.push_back(step->brightness);
    }
    snapshot.places = biotope_gps_matrix;
    return snapshot;
}

// Without a network manager the override is dropped silently.
void VantorApp::HostLink::send_live_override(const Json& channels) {
    if (app_.network_manager) app_.network_manager->send_live_override(channels);
}

}  // namespace korvelt
