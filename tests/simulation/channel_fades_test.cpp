// Channel fades: the ramp, its pacing and the shared table of the levels fades end on.

#include <gtest/gtest.h>

#include <cmath>

#include "simulation/channel_fades.h"
#include "support/recording_outlet.h"

using namespace korvelt;
using namespace korvelt::testing;

namespace {

// Channel 1 of each request.
std::vector<int> first_channel(const RecordingOutlet& out) {
    // Each send is an array in channel order, so index 0 is Channel 1.
    std::vector<int> levels;
    for (const Json& list : out.sends) levels.push_back(list[0].get<int>());
    return levels;
}

// The number of steps is about twenty per second of fade, but at least one, and the pause is the
// duration divided by that number. For 0.12 seconds that makes two steps of 0.06 each.
TEST(ChannelFade, RampsInTwentiethsOfASecondTruncatingEachStep) {
    struct Case {
        double target, seconds;
        std::vector<int> sent;
        double pause;
    };
    const Case cases[] = {
        {10, 0.2, {2, 5, 7, 10}, 0.05},  // 2.5 and 7.5 are cut, not rounded
        {33, 0.15, {11, 22, 33}, 0.05},
        {40, 0.12, {20, 40}, 0.06},      // two steps, each a little longer
        {60, 0.0, {60}, 0.0},            // at once, without a pause
        {60, 0.01, {60}, 0.01},
    };
    for (const Case& c : cases) {
        RecordingOutlet out;
        _fade_worker(out, {{"Channel 1", c.target}}, c.seconds);
        EXPECT_EQ(first_channel(out), c.sent) << c.seconds;
        ASSERT_EQ(out.sleeps.size(), c.sent.size());
        for (double pause : out.sleeps) EXPECT_DOUBLE_EQ(pause, c.pause);
        EXPECT_EQ(out.events.back(), "log ✓ Transition complete. New light profile applied.");
        // The event just before the closing line is a sleep, so every step sends first and then
        // pauses, the last one included.
        EXPECT_EQ(out.events[out.events.size() - 2], "sleep") << "the last step waits too";
    }
}

TEST(ChannelFade, AnnouncesItsDurationAndEndsOnTheTargets) {
    RecordingOutlet out;
    _fade_worker(out,
                 {{"Channel 1", 80}, {"Channel 2", 40}, {"Channel 3", 20}, {"Channel 4", 10}, {"Channel 5", 100}},
                 5.0);
    ASSERT_EQ(out.lines.size(), 2u);
    EXPECT_EQ(out.lines[0].message, "🌓 Initiating smooth profile transition over 5.0s...");
    EXPECT_EQ(out.lines[0].level, "info");
    EXPECT_EQ(out.lines[1].level, "ok");
    // Five seconds make 100 steps. In the first, 80 has come to 0.8 and is cut to 0, while 100 has
    // reached exactly 1.
    ASSERT_EQ(out.sends.size(), 100u);
    EXPECT_EQ(out.sends.front(), Json::array({0, 0, 0, 0, 1}));
    EXPECT_EQ(out.sends.back(), Json::array({80, 40, 20, 10, 100}));
    EXPECT_EQ(out.states.table(), (std::map<std::string, double>{
                                      {"Channel 1", 80}, {"Channel 2", 40}, {"Channel 3", 20}, {"Channel 4", 10},
                                      {"Channel 5", 100}}));
}

TEST(ChannelFade, StartsWhereTheLastFadeEnded) {
    RecordingOutlet out;
    EXPECT_FALSE(out.states.table()) << "no table before the first fade";
    _fade_worker(out, {{"Channel 1", 10}}, 0.0);
    // Drops the first fade's request, so that only the second fade is compared. It climbs from 10
    // to 20 by way of 15; a start from zero would have sent 10 first.
    out.sends.clear();
    _fade_worker(out, {{"Channel 1", 20}}, 0.1);
    EXPECT_EQ(first_channel(out), (std::vector<int>{15, 20}));
}

TEST(ChannelFade, OnlyTheFiveChannelKeysAreSentAndMissingOnesGoOutAsZero) {
    RecordingOutlet out;
    // Channel 3 has a remembered level of 40 but is not among the targets, so it goes out as 0:
    // the request is filled from the fade's own channels, not from the table.
    out.states.set("Channel 3", 40);
    _fade_worker(out, {{"Channel 5", 50}, {"Moonlight", 30}, {"Channel 1", 10}}, 0.1);
    EXPECT_EQ(out.sends, (std::vector<Json>{Json::array({5, 0, 0, 0, 25}), Json::array({10, 0, 0, 0, 50})}));
    const auto table = *out.states.table();
    EXPECT_EQ(table.at("Channel 3"), 40) << "a channel the fade leaves out keeps its entry";
    EXPECT_EQ(table.at("Moonlight"), 30) << "other keys are ramped and remembered";
    // A channel that is merely missing from the fade gets no entry in the table.
    EXPECT_FALSE(table.contains("Channel 2"));
}

TEST(ChannelFade, OverlappingFadesLeaveTheTargetsOfTheOneThatEndedLast) {
    // A second fade runs whole during the first one's second pause: the first one's later
    // steps start from the second one's targets, and the first one ends last.
    RecordingOutlet out;
    bool nested = false;
    out.on_sleep = [&](size_t sleeps) {
        if (sleeps == 2 && !nested) {
            nested = true;
            _fade_worker(out, {{"Channel 1", 40}}, 0.1);
        }
    };
    _fade_worker(out, {{"Channel 1", 100}}, 0.2);
    // The inner fade starts from 0, not 50, because the table takes a fade's targets only at its
    // end. It sends 20 and 40 and stores 40. The outer fade reads its start anew at each step, so
    // its third is 40 + 0.75 * 60 = 85.
    EXPECT_EQ(first_channel(out), (std::vector<int>{25, 50, 20, 40, 85, 100}));
    EXPECT_EQ(out.states.table()->at("Channel 1"), 100);
}

// NaN cannot be cut to a whole number, so the first step throws before its request goes out,
// although Channel 1 alone would have been fine. The opening line is already logged by then. The
// table holds the starting 0.0 and not NaN, so a later fade still has a usable start.
TEST(ChannelFade, ATargetWithoutAWholeNumberEndsTheFadeWhereItIs) {
    RecordingOutlet out;
    EXPECT_ANY_THROW(_fade_worker(out, {{"Channel 1", 20}, {"Channel 2", std::nan("")}}, 0.1));
    EXPECT_TRUE(out.sends.empty());
    ASSERT_EQ(out.lines.size(), 1u) << "no closing line";
    EXPECT_EQ(out.states.table()->at("Channel 2"), 0.0);
}

}  // namespace
