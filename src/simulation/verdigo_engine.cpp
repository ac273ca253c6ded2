/*
 * Derives a moon and a season factor from the calendar date and publishes them in
 * runtime_adjustments on each tick while enabled. The algae guard is separate: tick() does not run
 * it, and check_algae() hands the work to the host.
 */
#include "simulation/verdigo_engine.h"

#include <chrono>
#include <cmath>
#include <numbers>

#include "util/console.h"
#include "util/convert.h"

namespace korvelt {

namespace {

constexpr double LUNAR_CYCLE_DAYS = 29.53;

// Going through sys_days makes a subtraction count real days across months and leap years.
std::chrono::sys_days as_days(const CalendarDate& d) {
    return std::chrono::sys_days{std::chrono::year(d.year) / std::chrono::month(static_cast<unsigned>(d.month)) /
                                 std::chrono::day(static_cast<unsigned>(d.day))};
}

}  // namespace

std::string CareModules::describe() const {
    std::string out =
        std::string("{'moon_cycle': ") + py_bool(moon_cycle) + ", 'seasonal_light': " + py_bool(seasonal_light);
    if (algae_guard) out += std::string(", 'algae_guard': ") + py_bool(*algae_guard);
    if (fish_acclimation) out += std::string(", 'fish_acclimation': ") + py_bool(*fish_acclimation);
    return out + "}";
}

double moon_factor_on(const CalendarDate& date) {
    const long long days = (as_days(date) - as_days({2024, 1, 11})).count();
    // The floored remainder puts dates before the reference day within the cycle too. For
    // 2024-01-26 it is 15, close to mid-cycle, and the result rounds to 0.15.
    const double cycle = floor_mod(static_cast<double>(days), LUNAR_CYCLE_DAYS);
    const double moon = (1 - std::cos(cycle / LUNAR_CYCLE_DAYS * 2 * std::numbers::pi)) / 2;
    return round_digits(moon * 0.15, 3);
}

double season_factor_in(int month) {
    // December is caught here, so the later tests need only upper bounds; September to November
    // fall through to the last return.
    if (month == 12 || month <= 2) return 0.85;
    if (month <= 5) return 0.95;
    if (month <= 8) return 1.0;
    return 0.9;
}

// Logs during construction, so the owner must already be able to take log messages.
VerdigoEngine::VerdigoEngine(CareEngineHost& owner) : app(owner) {
    log("Engine geladen");
    console::line("ENGINE CREATED: " + modules.describe());
}

void VerdigoEngine::log(const std::string& text) { app.log_message("🌿 Verdigo: " + text, "ok"); }

void VerdigoEngine::tick() {
    if (!enabled) return;
    check_moon_cycle();
    check_seasonal_light();
}

void VerdigoEngine::check_moon_cycle() {
    // Switching the module off resets the factor to 0.0, unlike the season factor, which keeps its
    // last value.
    runtime_adjustments.moon_factor = modules.moon_cycle ? moon_factor_on(today()) : 0.0;
}

void VerdigoEngine::check_seasonal_light() {
    if (!modules.seasonal_light) return;
    runtime_adjustments.season_factor = season_factor_in(today().month);
}

void VerdigoEngine::check_algae() {
    // A switch that was never set counts as off.
    if (modules.algae_guard.value_or(false)) app.apply_algae_guard();
}

}  // namespace korvelt
