// The care engine: its modules, its tick and the moon and season factors.

#include <gtest/gtest.h>

#include <vector>

#include "simulation/verdigo_engine.h"

using namespace korvelt;

namespace {

// Stands in for the window behind the care engine, keeping its log lines and counting its algae
// guard calls. The tests switch modules on, replace the engine's date source and call its tick
// directly, so no timer or real date takes part. The results are then read from the engine's
// runtime adjustments, where an empty factor means that no tick has written one yet.
struct Host : CareEngineHost {
    void log_message(const std::string& message, const std::string& level) override {
        lines.push_back(level + " " + message);
    }
    void apply_algae_guard() override { ++guards; }
    std::vector<std::string> lines;
    int guards = 0;
};

TEST(CareEngine, ANewEngineIsIdleAndItsTicksChangeNothing) {
    Host host;
    VerdigoEngine engine(host);
    EXPECT_EQ(host.lines, (std::vector<std::string>{"ok 🌿 Verdigo: Engine geladen"}));
    EXPECT_FALSE(engine.enabled);
    EXPECT_EQ(engine.modules.describe(), "{'moon_cycle': False, 'seasonal_light': False}");
    engine.modules.moon_cycle = engine.modules.seasonal_light = true;
    // The modules are on but the engine itself is not, so this tick must leave both factors empty,
    // which differs from writing 0.0.
    engine.tick();
    EXPECT_FALSE(engine.runtime_adjustments.moon_factor);
    EXPECT_FALSE(engine.runtime_adjustments.season_factor);
    EXPECT_EQ(engine.runtime_adjustments.channel_offsets, (std::array<int, 5>{0, 0, 0, 0, 0}));
    EXPECT_EQ(engine.runtime_adjustments.time_shift, 0);
}

TEST(CareEngine, TheMoonFactorFollowsTheLunarCycle) {
    struct Case {
        CalendarDate date;
        double factor;
    };
    // The factor climbs from 0.0 at new moon to 0.15 at full moon and falls again. December 31 is
    // eleven days before the known new moon, which the floored modulo turns into about 18.5 days
    // of a cycle of roughly 29.5.
    const Case cases[] = {
        {{2024, 1, 11}, 0.0},    // the known new moon
        {{2024, 1, 25}, 0.149},
        {{2024, 1, 26}, 0.15},   // full moon
        {{2023, 12, 31}, 0.127}, // before the new moon: floored modulo
        {{2024, 2, 9}, 0.0},     // 29 days on, just short of the next new moon
    };
    Host host;
    VerdigoEngine engine(host);
    engine.enabled = true;
    engine.modules.moon_cycle = true;
    for (const Case& c : cases) {
        engine.today = [&] { return c.date; };
        engine.tick();
        // An empty factor would also fail this exact comparison.
        EXPECT_EQ(engine.runtime_adjustments.moon_factor, c.factor) << c.date.year << "-" << c.date.month << "-" << c.date.day;
    }
}

TEST(CareEngine, TheSeasonFactorFollowsTheMonth) {
    Host host;
    VerdigoEngine engine(host);
    engine.enabled = true;
    engine.modules.seasonal_light = true;
    // February and December share a value, so the winter months are covered on both sides of the
    // year's end.
    const std::pair<int, double> months[] = {{2, 0.85}, {12, 0.85}, {5, 0.95}, {7, 1.0}, {10, 0.9}};
    for (const auto& [month, factor] : months) {
        engine.today = [month] { return CalendarDate{2025, month, 15}; };
        engine.tick();
        EXPECT_EQ(engine.runtime_adjustments.season_factor, factor) << month;
    }
}

TEST(CareEngine, ModulesSwitchedOffWhileEnabled) {
    Host host;
    VerdigoEngine engine(host);
    engine.enabled = true;
    engine.modules.moon_cycle = engine.modules.seasonal_light = true;
    engine.today = [] { return CalendarDate{2024, 1, 26}; };
    engine.tick();
    engine.modules.moon_cycle = engine.modules.seasonal_light = false;
    // July would give a season factor of 1.0. The 0.85 expected below is therefore the value kept
    // from January, not a new one.
    engine.today = [] { return CalendarDate{2024, 7, 1}; };
    engine.tick();
    EXPECT_EQ(engine.runtime_adjustments.moon_factor, 0.0) << "the moon cycle off sets 0.0";
    EXPECT_EQ(engine.runtime_adjustments.season_factor, 0.85) << "seasonal light off writes nothing";
}

TEST(CareEngine, TheAlgaeCheckGuardsOnlyWithItsModuleOn) {
    Host host;
    VerdigoEngine engine(host);
    // Tried first with the module left as a new engine has it and then with it switched off
    // explicitly. The engine is never enabled here, so the check depends on its module alone.
    engine.check_algae();
    engine.modules.algae_guard = false;
    engine.check_algae();
    EXPECT_EQ(host.guards, 0);
    engine.modules.algae_guard = true;
    engine.check_algae();
    EXPECT_EQ(host.guards, 1);
    engine.log("Mondphase aktualisiert");
    EXPECT_EQ(host.lines.back(), "ok 🌿 Verdigo: Mondphase aktualisiert");
}

}  // namespace
