// A fade on its own worker, through the controller link, reaching the fake controller.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "controller/hardware_network_manager.h"
#include "simulation/live_effects.h"
#include "support/fake_controller.h"
#include "support/linked_effects_host.h"
#include "support/recording_link_host.h"

using namespace korvelt;
using namespace korvelt::testing;
using namespace std::chrono_literals;

namespace {

// A fade of 0.2 seconds makes four steps, and each step carries all five channels, with zeros for
// the three the fade does not name.
TEST(ChannelFadeOnTheController, EachStepIsOneLiveControlRequest) {
    FakeController& fake = shared_fake_controller();
    RecordingLinkHost link;
    link.set_field(fake.host());
    HardwareNetworkManager manager(link);
    LinkedEffectsHost host(manager);
    const auto effects = std::make_shared<LiveEffects>(host);

    const auto start = std::chrono::steady_clock::now();
    effects->fade_led_channels({{"Channel 1", 10}, {"Channel 5", 100}}, 0.2);
    ASSERT_TRUE(host.link.wait_for("log ok ✓ Transition complete. New light profile applied."));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    // The closing log line can come before the last request has arrived, since requests travel on
    // their own threads, so the count is awaited separately.
    ASSERT_TRUE(fake.wait_for("/api/live_control", 4, 2s));

    std::vector<std::string> bodies;
    for (const auto& r : fake.requests("/api/live_control")) bodies.push_back(r.body);
    std::sort(bodies.begin(), bodies.end());  // each request on a thread of its own: any order
    // The sort is by text, not by number, which puts the final step, starting with 10, ahead of 2,
    // 5 and 7.
    EXPECT_EQ(bodies, (std::vector<std::string>{R"({"channels": [10, 0, 0, 0, 100]})", R"({"channels": [2, 0, 0, 0, 25]})",
                                                R"({"channels": [5, 0, 0, 0, 50]})", R"({"channels": [7, 0, 0, 0, 75]})"}));
    EXPECT_EQ(effects->current_led_states().table()->at("Channel 5"), 100);

    // Cut off, a running fade sends and logs nothing more.
    effects->fade_led_channels({{"Channel 1", 0}}, 0.2);
    effects->detach();
    // Twice the length of the fade: one that was still running would have finished and logged by
    // now.
    std::this_thread::sleep_for(400ms);
    // Four requests from the first fade, plus at most one step that got out before the detach.
    EXPECT_LE(fake.requests("/api/live_control").size(), 5u);
    const auto events = host.link.events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "log ok ✓ Transition complete. New light profile applied."), 1);
}

}  // namespace
