// The board's live data: what a poll returns and how a reply is shown.

#include <gtest/gtest.h>

#include "controller/hardware_network_manager.h"
#include "support/fake_controller.h"
#include "support/recording_link_host.h"

using namespace korvelt;
using namespace korvelt::testing;

namespace {

// A recording host and the manager built on it. The display hooks append to one list in the order
// they are called, so a test can compare a whole update, not just its last value.
class Telemetry : public ::testing::Test {
protected:
    void SetUp() override {
        fake = &shared_fake_controller();
        host.set_field(fake->host());
        manager = std::make_unique<HardwareNetworkManager>(host);
    }

    // Every hook the display looks for, recording what it is given.
    void offer_every_widget(size_t bars = 5, size_t labels = 5) {
        host.display.lbl_status_network = [this](const std::string& text, const std::string& colour) {
            shown.push_back("status " + text + " " + colour);
        };
        host.display.is_simulating = [] { return false; };
        // emplace() discards an earlier list, so a second call replaces the widgets instead of
        // adding to them.
        host.display.monitor_bars.emplace();
        // The index is captured by value because the hook outlives the loop. std::to_string prints
        // a double with six decimals, so a level of 0.575 is recorded as "0.575000".
        for (size_t i = 0; i < bars; ++i)
            host.display.monitor_bars->push_back([this, i](double f) { shown.push_back("bar" + std::to_string(i) + " " + std::to_string(f)); });
        host.display.lbl_pct_list.emplace();
        for (size_t i = 0; i < labels; ++i)
            host.display.lbl_pct_list->push_back([this, i](const std::string& t) { shown.push_back("label" + std::to_string(i) + " " + t); });
    }

    // Feeds one reply and returns only what that reply caused. The host is drained before the list
    // is read, so updates queued on it are included.
    std::vector<std::string> show(const std::string& reply) {
        shown.clear();
        manager->_update_ui_telemetry(Json::parse(reply));
        host.drain();
        return shown;
    }

    RecordingLinkHost host;
    FakeController* fake = nullptr;
    // Declared after host and therefore destroyed before it.
    std::unique_ptr<HardwareNetworkManager> manager;
    std::vector<std::string> shown;
};

TEST_F(Telemetry, ThePollReturnsTheBoardsObjectOrNothing) {
    const auto data = manager->fetch_live_telemetry();
    ASSERT_TRUE(data);
    EXPECT_EQ((*data)["tier"], "mini");
    EXPECT_EQ((*data)["temp"], 41.5);

    // A 404 gives nothing even with a well-formed body, and a 200 gives nothing when its body is
    // not JSON. The reset keeps one script from carrying over into the next.
    for (const char* script : {"reply /api/telemetry 404 {\"tier\": \"mini\"}", "reply /api/telemetry 200 <html>",
                               "garbage /api/telemetry", "stop"}) {
        fake->reset();
        fake->command(script);
        EXPECT_FALSE(manager->fetch_live_telemetry()) << script;
    }
}

TEST_F(Telemetry, SignalWordsAndTemperatures) {
    offer_every_widget();
    struct Case {
        const char* reply;
        const char* status;
    };
    // The pairs sit on the limits: -59 is still excellent, -60 and -74 are good, -75 is weak, and
    // a missing strength counts as weak. The temperature keeps the form it was sent in, so 41
    // stays "41" and 25.0 stays "25.0".
    const Case cases[] = {
        {R"({"rssi": -59, "temp": 41})", "status 📡 None | Signal: Excellent 📶 | 🌡️ 41°C #00FFCC"},
        {R"({"rssi": -60, "temp": 41.5})", "status 📡 None | Signal: Good 💨 | 🌡️ 41.5°C #00FFCC"},
        {R"({"rssi": -74})", "status 📡 None | Signal: Good 💨 | 🌡️ 0.0°C #00FFCC"},
        {R"({"rssi": -75, "temp": 25.0})", "status 📡 None | Signal: Weak ⚠️ | 🌡️ 25.0°C #00FFCC"},
        {R"({"temp": 30})", "status 📡 None | Signal: Weak ⚠️ | 🌡️ 30°C #00FFCC"},
    };
    for (const Case& c : cases) EXPECT_EQ(show(c.reply).at(0), c.status) << c.reply;

    // A signal strength that is no number shows nothing; nor does a reply that is no object.
    EXPECT_TRUE(show(R"({"rssi": "-50", "pwm": [1, 2, 3, 4, 5]})").empty());
    EXPECT_TRUE(show(R"({"rssi": null})").empty());
    EXPECT_TRUE(show("[1, 2]").empty());
}

TEST_F(Telemetry, ChannelLevelsFillTheBarsAndLabels) {
    offer_every_widget();
    // A bar takes the level as a fraction (57.5 / 100 = 0.575) and its label takes it as a
    // percentage. Channels the reply does not mention get no call.
    EXPECT_EQ(show(R"({"pwm": [57.5, 10, 100]})"),
              (std::vector<std::string>{"status 📡 None | Signal: Weak ⚠️ | 🌡️ 0.0°C #00FFCC", "bar0 0.575000",
                                        "label0 57.5%", "bar1 0.100000", "label1 10%", "bar2 1.000000", "label2 100%"}));
    EXPECT_EQ(show(R"({"pwm": [1, 2, 3, 4, 5, 6, 7]})").size(), 11u);  // five channels and the status
    // The status, bar0 and label0. The 150 is passed on, "x" ends the loop, and the 3 after it is
    // not reached.
    EXPECT_EQ(show(R"({"pwm": [150, "x", 3]})").size(), 3u);  // up to the entry that is no number
    EXPECT_EQ(show(R"({"pwm": "12345"})").size(), 1u);
    EXPECT_EQ(show(R"({})").size(), 11u);  // five zeros

    // A shorter widget list ends the update there.
    offer_every_widget(2, 5);
    shown.clear();
    // The status plus two bar and label pairs. Labels 2 to 4 exist but stay untouched because
    // there is no bar to go with them.
    EXPECT_EQ(show(R"({"pwm": [1, 2, 3, 4, 5]})").size(), 5u);

    // While the day plays (or with no such flag) the bars are left alone.
    host.display.is_simulating = [] { return true; };
    EXPECT_EQ(show(R"({"pwm": [1, 2, 3, 4, 5]})").size(), 1u);
    host.display.is_simulating = nullptr;
    EXPECT_EQ(show(R"({"pwm": [1, 2, 3, 4, 5]})").size(), 1u);
}

TEST_F(Telemetry, TheWindowAsBuiltShowsNothing) {
    size_t bar_calls = 0;
    host.display = {};
    // Five copies of one hook that share the counter. They do not write to the list, so the test
    // checks the counter instead of the result of show().
    host.display.monitor_bars.emplace(5, [&](double) { ++bar_calls; });
    show(R"({"rssi": -50, "temp": 20, "pwm": [1, 2, 3, 4, 5]})");
    EXPECT_EQ(bar_calls, 0u);
}

}  // namespace
