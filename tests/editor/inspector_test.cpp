/*
 * Checks the texts and numbers the inspector shows for a step, with no window involved.
 * step_figures takes a step and the profile it is looked up in, which may be null, and works out
 * duration, next time, average, PAR and phase; stats_text and next_phase_text turn that result
 * into the displayed lines. The expected values pin down the rounding, the wrap at midnight and
 * the one-hour fallback, so a change in the arithmetic shows up here first.
 */
#include <gtest/gtest.h>

#include <limits>

#include "editor/inspector.h"
#include "editor_fixtures.h"

using namespace korvelt;
using namespace korvelt::editor;
using korvelt::testing::make_mode;
using korvelt::testing::make_step;

TEST(InspectorTexts, FixedTextsAreExact) {
    EXPECT_STREQ(USAGE_HINT, "Click = Step  |  Drag = move |  Right-click = delete  |  Mouse wheel = brightness");
    // The start text ends in a second ⚡, which the text built by stats_text does not have.
    EXPECT_STREQ(START_STATS, "⚡ Avg Power: 0%  |  ⏳ Duration: 0 min ⚡");
    EXPECT_EQ(get_t("lbl_main_step_shift_hint"), "← Shift all channels directly.");
    EXPECT_EQ(get_t("btn_main_delete_step"), "🗑️ DELETE STEP");
    // An unknown key comes back as its own text.
    EXPECT_EQ(get_t("no_such_key"), "no_such_key");
    EXPECT_EQ(step_heading(*make_step(450)), "✎  Step: 07:30");
    // The heading keeps the end of the day as 24:00, while the next-step time wraps at midnight.
    EXPECT_EQ(step_heading(*make_step(1440)), "✎  Step: 24:00");
}

TEST(InspectorTexts, DurationCountsToTheNextStepInTimeOrder) {
    auto six = make_step(360, {10, 20, 30, 40, 51});
    auto noon = make_step(720);
    auto eight_pm = make_step(1200);
    // Inserted out of time order, so the next step has to be found by minute and not by position.
    auto m = make_mode({eight_pm, six, noon});

    auto f = step_figures(*noon, m.get());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->duration_min, 480);
    EXPECT_EQ(stats_text(*f), "⚡ Avg Power: 0%  |  ⏳ Duration: 480 min");

    f = step_figures(*eight_pm, m.get());  // the last step counts to the first one tomorrow
    // 240 minutes to midnight plus 360 to the step at 06:00.
    EXPECT_EQ(f->duration_min, 600);
    EXPECT_EQ(f->next_string, "06:00");
    EXPECT_EQ(next_phase_text(*f), "NEXT STEP (06:00)");

    f = step_figures(*six, m.get());
    EXPECT_EQ(f->avg_pwr, 30);  // 151 / 5, remainder dropped
    EXPECT_EQ(stats_text(*f), "⚡ Avg Power: 30%  |  ⏳ Duration: 360 min");

    auto only = make_step(480);
    auto single = make_mode({only});
    f = step_figures(*only, single.get());
    // A lone step is its own successor a full day later.
    EXPECT_EQ(f->duration_min, 1440);
    EXPECT_EQ(f->next_string, "08:00");

    // Two steps on one minute: the first has no distance, which counts as an hour.
    auto a = make_step(600);
    auto b = make_step(600);
    auto c = make_step(700);
    auto dup = make_mode({a, b, c});
    EXPECT_EQ(step_figures(*a, dup.get())->duration_min, 60);
    EXPECT_EQ(step_figures(*b, dup.get())->duration_min, 100);

    // A step of another profile, or no profile: an hour.
    auto stranger = make_step(1430);
    f = step_figures(*stranger, m.get());
    // With no successor to measure, the next time is the step's own minute plus the hour: 1430 +
    // 60 = 1490.
    EXPECT_EQ(f->duration_min, 60);
    EXPECT_EQ(f->next_string, "00:50");  // 24:50 wraps
    EXPECT_EQ(step_figures(*stranger, nullptr)->duration_min, 60);

    // No levels: no figures at all.
    EXPECT_FALSE(step_figures(*make_step(100, {}), m.get()));
}

// Minutes near either end of their range: the figures are what unbounded day arithmetic
// gives, and the step keeps its minute.
TEST(InspectorTexts, MinutesAtEitherEndOfTheirRangeGiveTheDayArithmeticsFigures) {
    constexpr long long LOWEST = std::numeric_limits<long long>::min();
    constexpr long long HIGHEST = std::numeric_limits<long long>::max();
    auto highest = make_step(HIGHEST);
    // The profile is a temporary that is gone after this statement, so nothing read from the
    // figures later may refer to it.
    auto f = step_figures(*highest, make_mode({highest}).get());
    EXPECT_EQ(stats_text(*f), "⚡ Avg Power: 0%  |  ⏳ Duration: 1440 min");
    EXPECT_EQ(f->next_string, "18:07");  // (2^63 - 1 + 1440) mod 1440 = 1087
    EXPECT_EQ(highest->time_min, HIGHEST);

    auto lowest = make_step(LOWEST);
    auto both = make_mode({highest, lowest});
    f = step_figures(*lowest, both.get());
    // The distance is 2^63 - 1 + 2^63 = 2^64 - 1, which does not fit a signed 64-bit integer.
    EXPECT_EQ(stats_text(*f), "⚡ Avg Power: 0%  |  ⏳ Duration: 18446744073709551615 min");
    EXPECT_EQ(f->next_string, "18:07");
    f = step_figures(*highest, both.get());  // to the first step tomorrow: 1440 - (2^64 - 1)
    // That distance is negative, so the hour applies, and the next time becomes 1087 + 60 = 1147,
    // or 19:07.
    EXPECT_EQ(f->duration_min, 60);
    EXPECT_EQ(f->next_string, "19:07");
    f = step_figures(*lowest, make_mode({lowest}).get());
    // -2^63 leaves 352 when reduced to a minute of the day.
    EXPECT_EQ(f->next_string, "05:52");
    EXPECT_EQ(f->current_phase, "NIGHT MOON");
}

TEST(InspectorTexts, PhaseParAndAverage) {
    struct Case {
        int minute;
        const char* phase;
    };
    // The pairs sit on the phase borders: the first minute of a phase already belongs to it, as
    // 359 and 360 show.
    for (const Case& c : {Case{359, "NIGHT MOON"}, Case{360, "RAMP UP (Dawn)"}, Case{659, "RAMP UP (Dawn)"},
                          Case{660, "MIDDAY HIGH"}, Case{1020, "SUNSET (Dusk)"}, Case{1319, "SUNSET (Dusk)"},
                          Case{1320, "NIGHT MOON"}, Case{0, "NIGHT MOON"}}) {
        EXPECT_EQ(step_figures(*make_step(c.minute), nullptr)->current_phase, c.phase) << c.minute;
    }
    // The float evaluation gives one less at 29, 57 and 58.
    for (int avg = 0; avg <= 100; ++avg) {
        // These three exceptions are expected results: exact integer arithmetic would give 232,
        // 456 and 464 and fail here.
        const int want = avg == 29 ? 231 : avg == 57 ? 455 : avg == 58 ? 463 : 8 * avg;
        EXPECT_EQ(par_for_average(avg), want) << avg;
    }
    // 4 / 5 is truncated to 0, not rounded up.
    EXPECT_EQ(step_figures(*make_step(0, {0, 0, 0, 0, 4}), nullptr)->avg_pwr, 0);
    EXPECT_EQ(step_figures(*make_step(0, {29, 29, 29, 29, 29}), nullptr)->calculated_par, 231);
}

TEST(InspectorTexts, FadeLooksAndDialogPlacement) {
    // The flag alone picks one of two fixed looks; the fade button shows the same texts and
    // colours.
    const FadeLook& fade = fade_look(true);
    EXPECT_STREQ(fade.text, "〰 FADE");
    EXPECT_STREQ(fade.fg_color, "#0D1F15");
    EXPECT_STREQ(fade.text_color, "#00FFCC");
    EXPECT_STREQ(fade.border_color, "#00FFCC");
    EXPECT_STREQ(fade.hover_color, "#00CC66");
    const FadeLook& jump = fade_look(false);
    EXPECT_STREQ(jump.text, "⚡ JUMP");
    EXPECT_STREQ(jump.fg_color, "#1F110A");
    EXPECT_STREQ(jump.text_color, "#FF5500");
    EXPECT_STREQ(jump.border_color, "#FF5500");
    EXPECT_STREQ(jump.hover_color, "#D44600");
    EXPECT_EQ(jump.border_width, 1);
}
