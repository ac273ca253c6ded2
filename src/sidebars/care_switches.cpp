/*
 * Flips the care modules' flags and keeps the engine's on/off flag in step with them. The moon and
 * season flips share one rule for that flag, while the algae guard goes without it. The text
 * functions depend on their arguments alone.
 */
#include "sidebars/care_switches.h"

namespace korvelt {

namespace {

// Call it after the module's flag has changed, since it reads the new flags. With moon and algae
// on, switching moon off leaves the engine enabled; with moon alone, it is disabled.
void after_flip(const CareModules& modules, bool now_on, bool& enabled) {
    if (now_on)
        enabled = true;
    else if (!any_module_on(modules))
        enabled = false;
}

}  // namespace

bool any_module_on(const CareModules& modules) {
    return modules.moon_cycle || modules.seasonal_light || modules.algae_guard.value_or(false) ||
           modules.fish_acclimation.value_or(false);
}

void flip_moon_cycle(CareModules& modules, bool& enabled) {
    modules.moon_cycle = !modules.moon_cycle;
    after_flip(modules, modules.moon_cycle, enabled);
}

void flip_seasonal_light(CareModules& modules, bool& enabled) {
    modules.seasonal_light = !modules.seasonal_light;
    after_flip(modules, modules.seasonal_light, enabled);
}

bool flip_algae_guard(CareModules& modules) {
    // A flag not set yet counts as off, so the first flip turns it on.
    modules.algae_guard = !modules.algae_guard.value_or(false);
    return *modules.algae_guard;
}

std::string care_status_line(CareLine line, bool on) {
    // The dots line the state words up in one column.
    const char* prefix = "";
    switch (line) {
        case CareLine::MOON: prefix = "🌙 Moon Cycle ........ "; break;
        case CareLine::SEASON: prefix = "\u2600 Seasonal Light ... "; break;
        case CareLine::ALGAE: prefix = "🌿 Algae Guard ...... "; break;
        case CareLine::ACCLIMATION: prefix = "🐟 Fish Acclimation . "; break;
    }
    return std::string(prefix) + (on ? "ON" : "OFF");
}

std::string algae_guard_log_line(bool on) { return std::string("🌿 Algae Guard ") + (on ? "aktiviert" : "deaktiviert"); }

}  // namespace korvelt
