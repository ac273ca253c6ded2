// The manager's own search for the board on loopback (the sweep runs over 127.0.0.x, the
// USB stage talks to a pseudo-terminal board, the mDNS name is numeric) and the telemetry
// that a find starts.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>

#include "controller/hardware_network_manager.h"
#include "controller/repl_address.h"
#include "support/fake_board.h"
#include "support/fake_controller.h"
#include "support/private_network.h"
#include "support/recording_link_host.h"
#include "support/scoped_env.h"
#include "support/tk_fixture.h"

using namespace korvelt;
using namespace korvelt::testing;
using namespace std::chrono_literals;

namespace {

const std::string FOUND = "log ok 📡 Wi-Fi Radar: Vantor Mini discovered at ";
const std::string MISSED = "log warn 📡 Wi-Fi Radar: Controller not found. Using default IP fields.";

class Discovery : public ::testing::Test {
protected:
    void SetUp() override {
        // Settings first, while no thread of this program runs.
        ASSERT_EQ(std::string(getenv("KORVELT_DISCOVERY_SUBNET_PREFIX")), "127.0.0.");
        link = scratch.path() / "ttyACM0";
        setenv("KORVELT_SERIAL_PORTS", link.c_str(), 1);
        unsetenv("KORVELT_BOARD_MDNS_HOST");
        fake = &shared_fake_controller();
        // The main fake is no board for the sweep: its telemetry is a 404 that names the tier.
        fake->command("reply /api/telemetry 404 {\"tier\": \"mini\"}");
        host.set_field(fake->host());
        manager = std::make_unique<HardwareNetworkManager>(host);
        manager->telemetry_interval = 100ms;
    }

    ScratchDir scratch;
    std::filesystem::path link;
    RecordingLinkHost host;
    FakeController* fake = nullptr;
    std::unique_ptr<HardwareNetworkManager> manager;
};

TEST_F(Discovery, TheSweepFindsTheBoardThatAnswersWithItsTier) {
    FakeController board("127.0.0.77", fake->http_port());
    FakeController no_tier("127.0.0.78", fake->http_port());
    no_tier.command("reply /api/telemetry 200 {\"ok\": true}");

    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(manager->discover_controller());
    EXPECT_TRUE(manager->is_scanning());
    EXPECT_FALSE(manager->discover_controller()) << "a second call starts nothing";
    ASSERT_TRUE(host.wait_for(FOUND, 3s));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);

    EXPECT_EQ(host.events()[0], FOUND + "127.0.0.77");
    EXPECT_EQ(host.events()[1], "field 127.0.0.77");
    EXPECT_EQ(manager->controller_ip(), "127.0.0.77");
    EXPECT_FALSE(manager->is_scanning());
    // The clock push went to the board just found, and the telemetry polls it.
    EXPECT_TRUE(board.wait_for("/api/sync_time", 1, 2s));
    EXPECT_TRUE(board.wait_for("/api/telemetry", 3, 2s));
    EXPECT_TRUE(fake->requests("/api/sync_time").empty());
}

TEST_F(Discovery, WithDefaultSettingsTheDefaultRoutesNetworkIsSwept) {
    if (!inside_private_network()) return;
    const ScopedEnv no_probe_host("ADDRESS_PROBE_HOST", std::nullopt);
    const ScopedEnv no_prefix("KORVELT_DISCOVERY_SUBNET_PREFIX", std::nullopt);
    FakeController board(PRIVATE_BOARD_ADDRESS, fake->http_port());
    manager->discover_controller();
    ASSERT_TRUE(host.wait_for(FOUND, 5s));
    EXPECT_EQ(host.events()[0], FOUND + PRIVATE_BOARD_ADDRESS);
}

TEST_F(Discovery, TheUsbPromptNamesTheStationAddressBehindItsEcho) {
    FakeBoard usb(link);
    usb.answer("IP_NOW: 127.0.0.77\\r\\n>>> ");
    manager->discover_controller();
    ASSERT_TRUE(host.wait_for(FOUND, 4s));
    EXPECT_EQ(host.events()[0], FOUND + "127.0.0.77");
    EXPECT_EQ(manager->serial_port(), link.string());
    EXPECT_EQ(usb.received(), STATION_ADDRESS_QUERY);
}

TEST_F(Discovery, ABoardWithoutStationAddressIsFoundAtItsAccessPoint) {
    for (const char* answer : {"IP_NOW: 0.0.0.0\\r\\n>>> ", "IP_NOW:   \\r\\n>>> "}) {
        host.clear();
        FakeBoard usb(link);
        usb.answer(answer);
        manager->discover_controller();
        ASSERT_TRUE(host.wait_for(FOUND, 4s)) << answer;
        EXPECT_EQ(host.events()[0], FOUND + fake->host()) << answer;  // the default address
    }
}

TEST_F(Discovery, AUsbPortThatCannotBeOpenedCountsAsTheAccessPoint) {
    // The link names no terminal: no board peer runs.
    manager->discover_controller();
    ASSERT_TRUE(host.wait_for(FOUND, 4s));
    EXPECT_EQ(host.events()[0], FOUND + fake->host());
    EXPECT_EQ(manager->serial_port(), link.string());
}

TEST_F(Discovery, WithoutAnAddressOnUsbTheMdnsNameDecides) {
    FakeBoard usb(link);
    usb.answer(">>> ");  // only the echo
    setenv("KORVELT_BOARD_MDNS_HOST", "127.0.0.88", 1);
    manager->discover_controller();
    ASSERT_TRUE(host.wait_for(FOUND, 4s));
    EXPECT_EQ(host.events()[0], FOUND + "127.0.0.88");
}

TEST_F(Discovery, AMissEndsTheSearchSoThatANewOneCanStart) {
    setenv("KORVELT_SERIAL_PORTS", "", 1);  // no board on USB, and no mDNS name
    manager->discover_controller();
    ASSERT_TRUE(host.wait_for(MISSED, 4s));
    EXPECT_EQ(host.events(), std::vector<std::string>{MISSED});
    EXPECT_FALSE(manager->is_scanning());
    EXPECT_FALSE(manager->controller_ip());

    FakeController board("127.0.0.77", fake->http_port());
    manager->discover_controller();
    ASSERT_TRUE(host.wait_for(FOUND, 3s));
}

TEST_F(Discovery, TelemetryWaitsForAnAddress) {
    manager->start_telemetry_loop();
    std::this_thread::sleep_for(400ms);
    EXPECT_TRUE(fake->requests("/api/telemetry").empty());
}

}  // namespace
