#include "simulation/verdigo_engine.h"

#include "util/console.h"

namespace korvelt {

std::string CareModules::describe() const {
    auto flag = [](bool on) { return on ? "True" : "False"; };
    std::string out = std::string("{'moon_cycle': ") + flag(moon_cycle) + ", 'seasonal_light': " + flag(seasonal_light);
    if (algae_guard) out += std::string(", 'algae_guard': ") + flag(*algae_guard);
    if (fish_acclimation) out += std::string(", 'fish_acclimation': ") + flag(*fish_acclimation);
    return out + "}";
}

VerdigoEngine::VerdigoEngine(CareEngineHost& owner) : app(owner) {
    app.log_message("🌿 Verdigo: Engine geladen", "ok");
    console::line("ENGINE CREATED: " + modules.describe());
}

void VerdigoEngine::tick() {
    if (!enabled) return;
    // The moon-cycle and seasonal-light checks arrive with the care modules.
}

}  // namespace korvelt
