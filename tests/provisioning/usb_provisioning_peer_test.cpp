// The board's Wi-Fi over USB against the fake MicroPython board: the bytes and pauses of the
// exchange, the restart that follows, and the failures that keep the studio as it was.

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "controller/hardware_network_manager.h"
#include "installer/raw_repl.h"
#include "support/fake_board.h"
#include "support/recording_link_host.h"
#include "support/tk_fixture.h"
#include "util/paths.h"

using namespace korvelt;
using namespace korvelt::testing;
using namespace std::chrono_literals;

namespace {

class UsbProvisioning : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(scratch / "board");
        board.play_micropython(scratch / "board");
        host.installer_port = board.link().string() + " - Korvelt board";
        manager.provisioning_pacing = Pacing(0.1);  // the board's answer may take a loaded machine a while
        manager.provisioning_pacing.on_pause = [this](double s) {
            std::lock_guard lock(mutex);
            pauses.push_back(s);
        };
        manager.replace_process = [this](const ProgramLaunch& launch) {
            launches.push_back(launch);  // runs on the test's thread, which drains the posts
            return std::string("not in a test");
        };
    }
    std::vector<double> paused() {
        std::lock_guard lock(mutex);
        return pauses;
    }

    ScratchDir scratch;
    FakeBoard board{scratch / "ttyACM0"};
    RecordingLinkHost host;
    HardwareNetworkManager manager{host};
    std::mutex mutex;
    std::vector<double> pauses;
    std::vector<ProgramLaunch> launches;
};

TEST_F(UsbProvisioning, WritesWlanJsonResetsTheBoardAndRestartsTheStudio) {
    const std::string ssid = "Tank 'a' \"b\" \\ \xf0\x9f\x90\xa0", key = "p'w\"\\d caf\xc3\xa9";
    ::testing::internal::CaptureStdout();
    manager.run_usb_prov(ssid, key);
    ASSERT_TRUE(host.wait_for("log err", 20s));
    const std::string printed = ::testing::internal::GetCapturedStdout();

    EXPECT_EQ(board.received(), "\x03\x03\x01" + raw_repl::wifi_file_command(ssid, key) + "\x04\x04" +
                                    "import machine; machine.reset()\n\x04");
    EXPECT_EQ(read_file(scratch / "board" / "wlan.json"),
              R"({"ssid": "Tank 'a' \"b\" \\ \ud83d\udc20", "password": "p'w\"\\d caf\u00e9"})");
    EXPECT_EQ(paused(), (std::vector<double>{0.6, 0.6, 0.5, 1.0, 0.6, 0.5, 3.0, 1.0, 10.0}));
    EXPECT_NE(printed.find(" Bytes, wlan.json written (the reply is not shown: it may hold the pass phrase)"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("🔄 [USB] WLAN gespeichert - sende machine.reset()"), std::string::npos);
    EXPECT_EQ(printed.find("p'w"), std::string::npos) << "the pass phrase reached standard output";

    // The restart is the studio's own executable with its arguments unchanged.
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].file, executable_path().string());
    EXPECT_EQ(launches[0].argv, current_arguments());
    const std::string port = board.link().string();
    EXPECT_EQ(host.events("log info"),
              (std::vector<std::string>{"log info 📥 [RAW-REPL] Knalle wlan.json unblockiert auf " + port + "...",
                                        "log info ✍️ [USB] Brenne wlan.json in den Chip-Kernel...",
                                        "log info 🎉 [USB] Hardware bootet neu! Initiiere App-Purge & Hot-Reload...",
                                        "log info ⏳ [USB] Warte auf ESP Netzwerkstart...",
                                        "log info 🔄 [USB] Starte App Hot-Reload..."}));
    // This restart could not be made: said so, and nothing else lost.
    EXPECT_EQ(host.events("log err"),
              (std::vector<std::string>{
                  "log err ❌ [USB] WLAN provisioning failed: the studio could not be restarted: not in a test"}));
}

// Only the board's own confirmation counts: silence, another device on the port, a
// traceback, a garbled or a late answer ends in the error, with no restart. Only the
// traceback is a refusal; the rest did not finish within the wait. Either way the board
// leaves its raw REPL and is soft-reset, so its program runs again, and nothing more is
// written. No text quotes the reply, whatever the pass phrase holds.
TEST_F(UsbProvisioning, AnythingButTheBoardsConfirmationEndsInTheErrorAndGivesTheBoardItsProgramBack) {
    FakeBoard other{scratch / "ttyUSB3"};  // a device that only echoes its lines
    const std::string port = board.link().string();
    const std::string refused =
        "the board refused wlan.json on " + port + " (its reply is not shown: it may hold the pass phrase)";
    const std::string unconfirmed = "no confirmation from the board on " + port + " within 3 s";
    // Each holds "Zq7" and "Xw9" around what an escaping could change: a leak in any form shows them.
    const std::vector<std::string> keys = {"Zq7'Xw9", "Zq7\"Xw9", "Zq7\\Xw9", "Zq7\xc3\xbcXw9", "Zq7%xXw9", "Zq7[exec x]Xw9"};
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string reason;
        std::vector<std::string> keys;  // the replies that could quote the command get every key
        bool stored = false;            // the late board stores the file after all
    };
    const Case cases[] = {
        {"silent", [&] { board.fault("silent on"); }, unconfirmed, {keys[0]}},
        {"another device", [&] { host.installer_port = other.link().string(); },
         "no confirmation from the board on " + other.link().string() + " within 3 s", {keys[0]}},
        {"traceback", [&] { board.fault("refuse wlan.json"); }, refused, keys},
        {"unframed OK with an echo", [&] { board.fault("garble wlan.json"); }, unconfirmed, keys},
        // 3.5 s for the board is 0.35 s at the test's pace, past the 0.3 s the exchange waits.
        {"late", [&] { board.fault("late 350"); }, unconfirmed, {keys[0]}, true},
    };
    for (const Case& c : cases) {
        for (const std::string& key : c.keys) {
            SCOPED_TRACE(std::string(c.what) + " " + key);
            board.fault("silent off");
            board.fault("refuse none");
            board.fault("garble none");
            board.fault("late 0");
            std::filesystem::remove(scratch / "board" / "wlan.json");
            host.installer_port = port;
            host.clear();
            c.arrange();
            const std::string sent_before = board.received();
            const std::string state_before = board.state();
            const int reboots_before = std::stoi(state_before.substr(state_before.find(' ') + 1));
            ::testing::internal::CaptureStdout();
            ::testing::internal::CaptureStderr();
            manager.run_usb_prov("Reef", key);
            ASSERT_TRUE(host.wait_for("error", 20s));
            const std::string printed = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
            EXPECT_EQ(host.events("error"), (std::vector<std::string>{"error WLAN Provisioning Error: The board's Wi-Fi "
                                                                      "could not be set over USB:\n" + c.reason}));
            EXPECT_EQ(host.events("log err"),
                      (std::vector<std::string>{"log err ❌ [USB] WLAN provisioning failed: " + c.reason}));
            EXPECT_TRUE(host.events("log info 🎉").empty());
            EXPECT_TRUE(launches.empty());
            if (host.installer_port == port) {
                // Out of the raw REPL and soft-reset, and nothing after: no machine.reset().
                const std::string expected = "friendly " + std::to_string(reboots_before + 1);
                EXPECT_EQ(board.state_once(expected), expected);
                const std::string sent = board.received().substr(sent_before.size());
                ASSERT_GE(sent.size(), 2u);
                EXPECT_EQ(sent.substr(sent.size() - 2), "\x02\x04");
                EXPECT_EQ(sent.find("machine.reset()"), std::string::npos);
            }
            if (c.stored) {
                std::this_thread::sleep_for(300ms);
                EXPECT_TRUE(std::filesystem::exists(scratch / "board" / "wlan.json"));
            }
            for (const std::string& text : host.events()) EXPECT_EQ(text.find("Zq7"), std::string::npos) << text;
            EXPECT_EQ(printed.find("Zq7"), std::string::npos) << printed;
        }
    }
}

// Answers that are still the board's confirmation: a busy program takes the interrupt late
// and prints its traceback (with the board's answers slow too), or a board or adapter sends
// back every byte it receives, the command and its pass phrase among them. The board stores
// the file and the studio says so (only the test's restart fails); the pass phrase shows in
// no printed line, in no form.
TEST_F(UsbProvisioning, ALateTracebackOrAnEchoIsNotTheBoardRefusingTheFile) {
    const std::string key = "Zq7'\"\\\xc3\xbcXw9";
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"busy", {"busy 400", "late 150"}},  // 4 s and 1.5 s for the board, at the test's pace
        {"echo", {"echo on"}},
        {"echo and busy", {"echo on", "busy 400"}},
    };
    for (const auto& [what, faults] : cases) {
        SCOPED_TRACE(what);
        for (const char* off : {"busy 0", "late 0", "echo off"}) board.fault(off);
        for (const std::string& fault : faults) board.fault(fault);
        std::filesystem::remove(scratch / "board" / "wlan.json");
        host.clear();
        ::testing::internal::CaptureStdout();
        manager.run_usb_prov("Reef", key);
        ASSERT_TRUE(host.wait_for("log err", 20s));
        const std::string printed = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(host.events("error"), (std::vector<std::string>{"error WLAN Provisioning Error: The board's Wi-Fi "
                                                                  "could not be set over USB:\nthe studio could not be "
                                                                  "restarted: not in a test"}));
        EXPECT_EQ(host.events("log err"),
                  (std::vector<std::string>{
                      "log err ❌ [USB] WLAN provisioning failed: the studio could not be restarted: not in a test"}));
        EXPECT_NE(printed.find(" Bytes, wlan.json written"), std::string::npos) << printed;
        EXPECT_EQ(read_file(scratch / "board" / "wlan.json"), raw_repl::wifi_json("Reef", key));
        for (const std::string& text : host.events()) EXPECT_EQ(text.find("Zq7"), std::string::npos) << text;
        EXPECT_EQ(printed.find("Zq7"), std::string::npos) << printed;
    }
}

TEST_F(UsbProvisioning, ALostOrMissingBoardFailsWithoutRestarting) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string error;
    };
    const std::string port = board.link().string();
    const Case cases[] = {
        {"the board goes after the file command", [&] { board.fault("vanish 1"); }, port + ": the port went away"},
        {"no board at the port", [&] { host.installer_port = (scratch / "ttyACM9").string(); },
         (scratch / "ttyACM9").string() + ": No such file or directory"},
    };
    for (const Case& c : cases) {
        host.clear();
        c.arrange();
        ::testing::internal::CaptureStdout();
        manager.run_usb_prov("Reef", "s3cret");
        ASSERT_TRUE(host.wait_for("error", 20s)) << c.what;
        const std::string printed = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find("❌ [CRITICAL] Injektion gescheitert: " + c.error), std::string::npos) << printed;
        EXPECT_EQ(host.events("log err"),
                  (std::vector<std::string>{"log err ❌ [USB] WLAN provisioning failed: " + c.error}))
            << c.what;
        EXPECT_EQ(host.events("error"),
                  (std::vector<std::string>{"error WLAN Provisioning Error: The board's Wi-Fi could not be set over "
                                            "USB:\n" + c.error}))
            << c.what;
        EXPECT_TRUE(launches.empty()) << c.what;
    }
}

}  // namespace
