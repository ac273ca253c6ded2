// The texts of the toolbar read-outs, the slot push menu, the effect indicators and the step
// count, and where the tooltip goes.

#include <gtest/gtest.h>

#include "mainwindow/dashboard.h"
#include "mainwindow/info_widgets.h"
#include "mainwindow/slot_push_menu.h"
#include "mainwindow/status_indicators.h"
#include "mainwindow/tooltip_position.h"

using namespace korvelt;

namespace {

// Passes plain values to the main window's text and placement helpers and compares what they
// return; no widget is built here. Numbers, modes with partly unset flags and pointer positions go
// in as arguments, and captions, indicator states, trace lines, counts or a corner come back. The
// tests share no state, so their order does not matter. The expected captions, colours and offsets
// are written out literally, so a change to one of them in the program has to be repeated here.
TEST(ReadOutValues, NumbersAreWrittenByTheirKind) {
    const std::pair<Json, const char*> cases[] = {
        {38.0, "38.0"}, {-54, "-54"}, {30.2, "30.2"}, {35, "35"}, {280.0, "280.0"}, {0.0, "0.0"},
        {"MIDDAY HIGH", "MIDDAY HIGH"}, {"[exec touch x]", "[exec touch x]"},
    };
    // A whole number gets no decimals and a floating one keeps its point: 35 gives 35, 280.0 gives
    // 280.0. A string passes unquoted, brackets included.
    for (const auto& [value, text] : cases) EXPECT_EQ(info_value_text(value), text) << value.dump();
}

TEST(SlotPushMenu, EntriesNumberTheSlotsFromOne) {
    EXPECT_EQ(slot_push_label(0, "Modus 1"), "Push isolated Slot 1 (Modus 1)");
    EXPECT_EQ(slot_push_label(2, "[exec touch x]"), "Push isolated Slot 3 ([exec touch x])");
}

TEST(StatusIndicators, EitherFlagOfAPairSwitchesItsIndicatorOn) {
    auto mode_with = [](std::optional<bool> ws, std::optional<bool> hw, std::optional<bool> f,
                        std::optional<bool> sf) {
        Mode m("Reef");
        m.weather_sync = ws;
        m.has_weather = hw;
        m.mode_fade = f;
        m.smooth_fading = sf;
        return m;
    };
    // An unset flag counts as off, and one set flag is enough: has_weather lights the weather
    // indicator even beside an explicit weather_sync of false.
    struct Case {
        Mode mode;
        bool weather, fade;
    } cases[] = {
        {mode_with(false, true, std::nullopt, std::nullopt), true, false},
        {mode_with(true, std::nullopt, false, true), true, true},
        {mode_with(std::nullopt, std::nullopt, true, false), false, true},
        {mode_with(std::nullopt, std::nullopt, std::nullopt, std::nullopt), false, false},
    };
    for (const Case& c : cases) {
        const IndicatorStates s = decide_indicators(true, true, &c.mode);
        EXPECT_EQ(s.weather, c.weather);
        EXPECT_EQ(s.fade, c.fade);
        // The first argument gates weather and the second gates fade, so a gate that is off
        // overrides the mode's own flags.
        EXPECT_FALSE(decide_indicators(false, true, &c.mode).weather);
        EXPECT_FALSE(decide_indicators(true, false, &c.mode).fade);
    }
    EXPECT_FALSE(decide_indicators(true, true, nullptr).weather);

    EXPECT_EQ(weather_indicator(true).text, "🛰️ WEATHER ON");
    EXPECT_STREQ(weather_indicator(true).color, "#00FFCC");
    EXPECT_EQ(weather_indicator(false).text, "🛰️ WEATHER OFF");
    EXPECT_STREQ(weather_indicator(false).color, "#555577");
    EXPECT_EQ(fade_indicator(true).text, "🌓 FADE ON");
    EXPECT_EQ(fade_indicator(false).text, "🌓 JUMP ACTIVE");
    EXPECT_STREQ(fade_indicator(false).color, "#FFAA00");
    // A text source is asked by key, and its answer replaces the built-in caption.
    EXPECT_EQ(fade_indicator(false, [](const std::string& key) { return "<" + key + ">"; }).text,
              "<indicator_fade_off>");
}

TEST(StatusIndicators, TheTraceNamesTheShownProfileAndTheResult) {
    Mode m("Reef");
    m.has_weather = true;
    const auto lines = indicator_trace(true, true, &m, decide_indicators(true, true, &m));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "[2] Modus im Curve-Editor detektiert: 'Reef'");
    // An unset optional is written as None, which keeps it apart from an explicit False in the
    // log.
    EXPECT_EQ(lines[2], "    -> Profil-Flags im RAM: weather_sync=None, has_weather=True, fade=None, smooth_fading=None");
    EXPECT_EQ(lines[3], "[🎯 RESULTAT FOR TOOLBAR] WEATHER SHIFT -> True | FADE SHIFT -> False");
    EXPECT_EQ(indicator_trace(true, true, nullptr, {})[1], "[2] Modus im Curve-Editor detektiert: 'KEIN MODUS'");
    EXPECT_EQ(indicator_trace(true, false, nullptr, {})[1],
              "[⚠️] Curve-Editor oder Project-Zweig ist im System nicht ansprechbar!");
}

TEST(StepCounter, EachEffectOnAddsOne) {
    Mode twelve;
    for (int i = 0; i < 12; ++i) twelve.steps.push_back(std::make_shared<Step>(i * 60, std::vector<int>(5, 0), true));
    EXPECT_EQ(live_step_count(nullptr, false, false), 0u);
    // 12 stored steps plus one for each effect that is on: 12 + 1 = 13, then 12 + 2 = 14.
    EXPECT_EQ(live_step_count(&twelve, true, false), 13u);
    EXPECT_EQ(live_step_count(&twelve, true, true), 14u);
}

}  // namespace

TEST(Tooltip, StaysOnTheScreenOnThePointersOtherSide) {
    struct Case {
        int x, y;
        std::pair<int, int> at;
    };
    // A 200 x 40 tooltip on a 1550 x 1020 screen.
    const Case cases[] = {
        {300, 200, {310, 220}},     // room below and right: the usual place
        {1500, 200, {1290, 220}},   // would cross the right edge: left of the pointer
        {300, 990, {310, 930}},     // would cross the bottom: above the pointer
        {1540, 1000, {1330, 940}},  // the corner: both
        {150, 990, {160, 930}},
        {100, 10, {110, 30}},
    };
    // The usual corner is the pointer plus (10, 20). At x = 1500 the right edge would be 1500 + 10
    // + 200 = 1710, past 1550, so x becomes 1500 - 200 - 10 = 1290. At y = 990 the bottom would be
    // 1050, past 1020, so y becomes 990 - 40 - 20 = 930.
    for (const Case& c : cases)
        EXPECT_EQ(tooltip_position(c.x, c.y, 200, 40, 1550, 1020), c.at) << c.x << "," << c.y;
    // Wider than the screen: from its left edge.
    EXPECT_EQ(tooltip_position(100, 100, 2000, 40, 1550, 1020), std::make_pair(0, 120));
}
