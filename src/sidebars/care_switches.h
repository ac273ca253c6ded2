#pragma once
// The care engine's three panel switches and its status lines, free of Tk: what a click does
// to the module flags and to the engine's on/off flag, and how a module's line reads.

#include <string>

#include "simulation/verdigo_engine.h"

namespace korvelt {

// Whether any module is on, the ones set later (algae guard, acclimation) included.
bool any_module_on(const CareModules& modules);

// Moon cycle and seasonal light switch the engine on with them; switching one off stops the
// engine only when no module at all is left on.
void flip_moon_cycle(CareModules& modules, bool& enabled);
void flip_seasonal_light(CareModules& modules, bool& enabled);
// The algae guard leaves the engine's flag alone. Returns the new state.
bool flip_algae_guard(CareModules& modules);

// The status block's lines: a fixed, dot-padded prefix and "ON" or "OFF".
enum class CareLine { MOON, SEASON, ALGAE, ACCLIMATION };
std::string care_status_line(CareLine line, bool on);

// "🌿 Algae Guard aktiviert" / "... deaktiviert".
std::string algae_guard_log_line(bool on);

}  // namespace korvelt
