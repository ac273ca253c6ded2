// What a user starts while an installation runs: nothing of it waits on top of the
// installation or writes to its board, and the installation goes on at once after each of
// its waits. Against the fake MicroPython board and the esptool stand-in.

#include "installer/installation_fixture.h"  // first: gtest before X11

#include <signal.h>

#include <atomic>
#include <thread>

#include "support/event_loop_gaps.h"
#include "util/process.h"
#include "tk/operation.h"

using namespace korvelt;
using namespace korvelt::testing;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

class BusyInstallation : public Installation {
protected:
    void SetUp() override {
        Installation::SetUp();
        port = board().link().string();
        pace(TEST_PACE);
        installer->repair_mode = true;  // no Wi-Fi dialog of its own
        // esptool's write_flash takes a second, and says its pid first.
        fs::create_directories(scratch / "scenario");
        write_file(scratch / "scenario" / "write_flash.delay", "1.0");
        write_file(scratch / "scenario" / "write_flash.out", "Hash of data verified.\n");
        set("KORVELT_TEST_ESPTOOL_SCENARIO", (scratch / "scenario").string());
    }

    // Runs the installation; `during_flash` runs once esptool's write_flash is under way.
    // Returns how long after esptool's end the run said that the flash was written.
    Clock::duration install_with(std::function<void()> during_flash) {
        const fs::path pid_file = scratch / "scenario" / "write_flash.pid";
        auto watch = std::make_shared<std::function<void()>>();
        bool acted = false, flash_over = false;
        Clock::time_point ended, told;
        *watch = [&, pid_file, weak = std::weak_ptr<std::function<void()>>(watch)] {
            const auto again = weak.lock();
            if (!again) return;  // the run is over
            if (!acted && fs::exists(pid_file)) {
                acted = true;
                during_flash();
            }
            if (acted && !flash_over && ::kill(std::stoi(read_file(pid_file)), 0) != 0) {
                flash_over = true;
                ended = Clock::now();
            }
            if (told == Clock::time_point{} && count_in_new_log("✅ [FLASH] MicroPython Firmware written successfully"))
                told = Clock::now();
            tk::after(5, *again);
        };
        tk::after(5, *watch);
        installer->execute_installation(port);
        watch.reset();
        EXPECT_TRUE(acted);
        return told - ended;
    }

    std::string port;
};

// Before, the rename's dialog waited on top of the flash: the run stood at "Flashing…" until it
// was closed (here after 1.5 s).
TEST_F(BusyInstallation, ARenameDuringTheFlashIsRefusedAndTheRunGoesOnAtOnce) {
    bool dialog_seen = false;
    const auto held = install_with([&] {
        tk::after(1500, [&] {
            const ui::Toplevel rename = window_titled(app->root, "Rename Profile");
            dialog_seen = !rename.is_null();
            if (dialog_seen) ui::Toplevel(rename).destroy();
        });
        app->rename_mode();
    });
    EXPECT_LT(held, 250ms);
    EXPECT_FALSE(dialog_seen);
    EXPECT_EQ(count_in_new_log("⚠️ The installation is still running: the rename was not started."), 1u);
    EXPECT_TRUE(installer->success) << new_log();
}

// Before, PROVISION wrote to the board's port in the middle of the run.
TEST_F(BusyInstallation, ProvisionDuringTheFlashSendsNothingAndTheRunCompletesWithoutARestartOfItsOwn) {
    HardwareNetworkManager& own = *app->network_manager;
    const fs::path remembered = scratch / "wifi_config_of_the_main_manager.json";
    const fs::path before_path = own.config_path;
    own.config_path = remembered;
    std::vector<std::string> restarts;
    const auto before_replace = own.replace_process;
    own.replace_process = [&](const ProgramLaunch&) {
        restarts.push_back("provisioning");
        return std::string("not in a test");
    };
    std::string sent_at_flash, sent_after_press;
    bool looked = false;
    install_with([&] {
        sent_at_flash = fake_board->received();
        app->open_wifi_popup();  // System Management's 📡 CHANGE WLAN
        tk::after(200, [&] {
            own.combo_ssid.set("Reef");
            own.entry_key.insert("end", "s3cret");
            press(find_button(own.combo_ssid.winfo_toplevel(), "⚡ PROVISION & SAVE HARDWARE"));
            tk::after(300, [&] {
                sent_after_press = fake_board->received();
                looked = true;
            });
        });
    });
    ASSERT_TRUE(looked);
    EXPECT_EQ(sent_after_press, sent_at_flash);  // not one byte
    EXPECT_EQ(count_in_new_log("⚠️ The installation is still running: the Wi-Fi provisioning was not started."), 1u);
    EXPECT_EQ(count_in_new_log("⚡ Korvelt Setup Complete"), 1u) << new_log();
    EXPECT_TRUE(installer->success);
    EXPECT_FALSE(fs::exists(remembered));
    tk::pump_until([] { return false; }, 300ms);
    EXPECT_TRUE(restarts.empty());
    own.config_path = before_path;
    own.replace_process = before_replace;
}

// Before, the setup's scan of the ports could be started again under itself: two selectors.
TEST_F(BusyInstallation, RepairDuringTheSetupsPortScanOpensNoSecondSelector) {
    const PortLister quick = installer->list_ports;
    installer->list_ports = [quick] {
        std::this_thread::sleep_for(400ms);
        return quick();
    };
    tk::after(100, [] { app->start_hardware_setup_process(true); });
    const EventLoopGaps gaps;
    installer->start_flashing_sequence(std::nullopt);
    EXPECT_LT(gaps.longest(), EventLoopGaps::LIMIT);
    size_t selectors = 0;
    for (const ui::Widget& c : app->root.winfo_children())
        if (c.is<ui::Toplevel>() && c.as<ui::Toplevel>().title() == "🔌 Vantor Port Selector") ++selectors;
    EXPECT_EQ(selectors, 1u);
    EXPECT_EQ(count_in_new_log("⚠️ The port scan is still running: the installation was not started."), 1u);
    installer->list_ports = quick;
}

// Before, the second selector went first and the start was refused after: the chosen row
// was gone.
TEST_F(BusyInstallation, AStartFromASecondSelectorIsRefusedAndTheSelectorStays) {
    installer->open_port_selection_window();
    ui::Toplevel second = selector();
    ASSERT_FALSE(second.is_null());
    ASSERT_TRUE(rows(second).at(0).selected());
    install_with([&] { press(find_button(second, "🚀 Start Installation")); });
    EXPECT_TRUE(installer->success) << new_log();
    EXPECT_EQ(count_in_new_log("⚠️ [INSTALLER] An installation is already running; the new start is refused."), 1u);
    ASSERT_TRUE(second.winfo_exists());
    EXPECT_EQ(rows(second).size(), 1u);
    EXPECT_TRUE(rows(second).at(0).selected());
}

// Before, RESTART replaced the process at once: esptool was cut off in the middle of its
// write_flash. Once nothing runs, the children the studio waits for end before the new start.
TEST_F(BusyInstallation, RestartWaitsForWhatRunsAndEndsTheChildrenFirst) {
    std::vector<std::string> launches;
    installer->replace_process = [&](const ProgramLaunch&) {
        launches.push_back("restart");
        return std::string("not in a test");
    };
    installer->restart_application();  // the offer an earlier run left open
    const ui::Toplevel offer = restart_window();
    ASSERT_FALSE(offer.is_null());
    install_with([&] { press(find_button(offer, "🚀 RESTART KORVELT")); });
    EXPECT_TRUE(launches.empty());
    EXPECT_EQ(count_in_new_log("⚠️ The installation is still running: the restart was not started."), 1u);
    EXPECT_TRUE(installer->success) << new_log();
    EXPECT_TRUE(offer.winfo_exists());

    std::atomic<bool> child_ended{false};
    std::thread waiter([&] {
        ProcessOptions o;
        o.timeout = 20s;
        run_process({"sleep", "20"}, o);
        child_ended = true;
    });
    std::this_thread::sleep_for(300ms);  // the child has started
    press(find_button(offer, "🚀 RESTART KORVELT"));
    EXPECT_EQ(launches.size(), 1u);
    for (int i = 0; i < 300 && !child_ended; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(child_ended) << "the child outlived the restart";
    waiter.join();
}

// A board that stops reading leaves bytes in the port's queue for ever; the run fails within
// the write's bound instead of waiting on it (and refusing every later setup).
TEST_F(BusyInstallation, ADrainThatNeverEmptiesFailsTheRunWithinItsBound) {
    fs::remove(scratch / "scenario" / "write_flash.delay");
    pace(0.3);  // a loaded machine's board still answers the raw REPL in time
    installer->output_queue = [](int) { return 7; };
    const auto start = Clock::now();
    const std::string shown = answer_box([&] { installer->execute_installation(port); });
    installer->output_queue = nullptr;
    EXPECT_EQ(shown.substr(0, 14), "Upload Error |") << shown;
    EXPECT_EQ(count_in_new_log("7 bytes still waiting to leave after"), 1u) << new_log();
    EXPECT_FALSE(installer->success);
    EXPECT_LT(Clock::now() - start, 15s);  // the run's own pauses, the first file's bound, and no more
    // The next setup may start.
    EXPECT_FALSE(tk::busy_with());
}

}  // namespace
