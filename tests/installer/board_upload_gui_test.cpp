// The installation after the flash, against the fake MicroPython board: the board files and
// the Wi-Fi file byte for byte, the pauses, the reset and boot wait, every way the board or
// its port can fail, and the restart offer at the end.

#include "installer/installation_fixture.h"  // first: gtest before X11

#include "installer/raw_repl.h"
#include "installer/restart_offer.h"
#include "util/json_text.h"
#include "util/process.h"

using namespace korvelt;
using namespace korvelt::testing;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

const fs::path SHIPPED = fs::path(KORVELT_SOURCE_DIR) / "resources";
const std::vector<std::string> BOARD_FILES{"boot.py", "hardware_effects.mpy", "preset_manager.mpy",
                                           "controller_profiles.json", "main.mpy"};

class BoardUpload : public Installation {
protected:
    // The studio's own board files, as the installer of the main window finds them.
    void SetUp() override {
        Installation::SetUp();
        port = board().link().string();
        pace(TEST_PACE);
    }
    void TearDown() override {
        restore_board_files();
        Installation::TearDown();
    }
    void restore_board_files() {
        installer->boot_py_path = app->BASE_DIR / "boot.py";
        installer->effects_path = app->BASE_DIR / "hardware_effects.mpy";
        installer->preset_manager_path = app->BASE_DIR / "preset_manager.mpy";
        installer->controller_profiles_path = app->BASE_DIR / "controller_profiles.json";
        installer->main_path = app->BASE_DIR / "main.mpy";
    }
    // The handlers bound to the main window's <Configure>, one line each.
    static size_t configure_handlers() {
        const std::string script = tk::call({"bind", ".", "<Configure>"});
        return script.empty() ? 0 : static_cast<size_t>(std::count(script.begin(), script.end(), '\n')) + 1;
    }

    // The pauses of the upload: from its first (the 8 s wait for MicroPython) on.
    std::vector<double> upload_pauses() const {
        const auto first = std::find(pauses.begin(), pauses.end(), 8.0);
        return {first, pauses.end()};
    }
    // What the stage sends for the board files in `folder`, each followed by its Ctrl-D.
    static std::string file_commands(const fs::path& folder, const std::vector<std::string>& names = BOARD_FILES) {
        std::string out;
        for (const std::string& name : names)
            out += raw_repl::file_write_command(name, read_file(folder / name)) + "\x04";
        return out;
    }
    // Runs the installation, which ends in the "Upload Error" box; the box's texts.
    std::string run_to_upload_error() {
        return answer_box([&] { installer->execute_installation(port); });
    }
    bool restart_offered() {
        tk::pump_until([] { return !restart_window().is_null(); }, 400ms);
        return !restart_window().is_null();
    }

    std::string port;
};

TEST_F(BoardUpload, ARepairSendsTheShippedFilesByteForByteAndEndsInTheRestartOffer) {
    installer->repair_mode = true;
    installer->execute_installation(port);
    ASSERT_TRUE(installer->success) << new_log();

    for (const std::string& name : BOARD_FILES)
        EXPECT_EQ(read_file(scratch / "board" / name), read_file(SHIPPED / name)) << name;
    EXPECT_FALSE(fs::exists(scratch / "board" / "wlan.json"));
    EXPECT_EQ(fake_board->received(),
              "\x03\x01" + file_commands(SHIPPED) + "\x04\x02" + "\r\nimport machine\r\nmachine.reset()\r\n");

    std::vector<double> expected{8, 3, 1, 2, 5};
    for (const std::string& name : BOARD_FILES) {
        const double size = static_cast<double>(raw_repl::file_write_command(name, read_file(SHIPPED / name)).size());
        expected.insert(expected.end(), {std::max(1.5, size / 4500.0), 2});
    }
    expected.insert(expected.end(), {1, 2, 0.5, 0.5, 4});
    EXPECT_EQ(upload_pauses(), expected);
    EXPECT_TRUE(installer->wifi_ready);

    const std::string log = new_log();
    for (const char* line :
         {"🔎 [RAW-REPL] Response: b'\\r\\n>>> raw REPL; CTRL-B to exit\\r\\n>'",
          "📥 [UPLOAD] Writing system file: boot.py (", "🔎 ESP Response: b'OK\\x04\\x04>'",
          "🔧 [REPAIR MODE] WLAN provisioning skipped. Existing WLAN configuration will be preserved.",
          "✅ [BOOT] Controller startup detected", "⚡ Korvelt Setup Complete"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_EQ(log.find("📡 [INSTALLER] Open WLAN Provisioning"), std::string::npos);

    // A moment later the finished panel goes and the restart is offered.
    ASSERT_TRUE(restart_offered());
    EXPECT_FALSE(installer->flash_overlay);
    const std::string offer = new_log();
    EXPECT_LT(offer.find("⚡ [CYBER CORE] Setup sequence completed."), offer.find("🌐 [NETWORK] WLAN matrix synchronized."));
    EXPECT_NE(offer.find("🔄 [SYSTEM] Preparing Korvelt reboot..."), std::string::npos);
    const auto texts = label_texts(restart_window());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "⚡ KORVELT // SYSTEM ONLINE"), texts.end());
    tk::call({"update"});
    EXPECT_EQ(tk::call({"wm", "attributes", restart_window().path(), "-topmost"}), "1");

    // Closed, it restarts nothing, and its follower left behind does nothing.
    send_wm_delete(restart_window());
    tk::pump_until([] { return restart_window().is_null(); }, 2s);
    app->root.geometry("1000x700+30+20");
    tk::pump_until([] { return false; }, 150ms);
    EXPECT_TRUE(restart_window().is_null());
    EXPECT_TRUE(studio_runs());
}

// An empty board file is written as an empty file.
TEST_F(BoardUpload, MissingBoardFilesAreLeftOutAndTheRestGoesInOrder) {
    installer->repair_mode = true;
    installer->effects_path = scratch / "none.mpy";
    installer->main_path = scratch / "main.mpy";
    installer->controller_profiles_path = scratch / "controller_profiles.json";
    write_file(installer->main_path, std::string("\x00'\\\xff", 4));  // a board file of every awkward byte
    write_file(installer->controller_profiles_path, "");
    installer->execute_installation(port);
    ASSERT_TRUE(installer->success) << new_log();
    EXPECT_FALSE(fs::exists(scratch / "board" / "hardware_effects.mpy"));
    EXPECT_EQ(read_file(scratch / "board" / "main.mpy"), read_file(scratch / "main.mpy"));
    ASSERT_TRUE(fs::exists(scratch / "board" / "controller_profiles.json"));
    EXPECT_EQ(read_file(scratch / "board" / "controller_profiles.json"), "");
    const std::string sent = fake_board->received();
    const std::string expected = file_commands(SHIPPED, {"boot.py", "preset_manager.mpy"}) +
                                 file_commands(scratch.path(), {"controller_profiles.json", "main.mpy"});
    EXPECT_EQ(sent.substr(2, expected.size()), expected);
}

TEST_F(BoardUpload, TheBootWaitKnowsTheBannersAndGoesOnWithoutOne) {
    struct Case {
        std::string banner;
        bool seen;
    };
    for (const Case& c : std::vector<Case>{{"micropython", true}, {"split", false}, {"none", false}}) {
        SCOPED_TRACE(c.banner);
        fake_board.reset();
        board().fault("banner " + c.banner);
        pace(TEST_PACE);
        installer->repair_mode = true;
        LogSince log(*app);
        installer->execute_installation(port);
        EXPECT_TRUE(installer->success) << log.text();
        EXPECT_EQ(log.count("✅ [BOOT] Controller startup detected"), c.seen ? 1u : 0u);
        EXPECT_EQ(log.count("⚠️ [BOOT] No startup message received, continuing..."), c.seen ? 0u : 1u);
        EXPECT_EQ(log.count("⚡ Korvelt Setup Complete"), 1u);
        ASSERT_TRUE(restart_offered());
        restart_window().destroy();
        installer->success = false;
    }
}

// A native-USB chip leaves the bus on its reset and comes back, under its old name or a new
// one with the same USB serial number; one that stays away ends as a missed banner does.
TEST_F(BoardUpload, ABoardThatLeavesTheBusOnItsResetIsWaitedFor) {
    const fs::path renamed = scratch / "ttyACM1";
    const PortLister before = installer->list_ports;
    installer->list_ports = [&] {
        std::vector<serial::PortInfo> listed;
        for (const fs::path& path : {fs::path(port), renamed})
            if (fs::exists(path)) {
                serial::PortInfo info;
                info.device = path.string();
                info.vid = 0x303A;
                info.serial_number = "KV-77";
                listed.push_back(info);
            }
        return listed;
    };
    struct Case {
        std::string leave;
        std::optional<fs::path> back_on;
    };
    const Case cases[] = {{"leave 800", fs::path(port)}, {"leave 800 " + renamed.string(), renamed}, {"leave never", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leave);
        fake_board.reset();
        // A link the last board left behind may lead to another test's terminal of that number.
        fs::remove(renamed);
        board().fault(c.leave);
        pace(TEST_PACE);
        installer->repair_mode = true;
        LogSince log(*app);
        installer->execute_installation(port);
        EXPECT_TRUE(installer->success) << log.text();
        EXPECT_EQ(log.count("🔌 [RESET] " + port + " went away with the reset: waiting for the board to come back..."), 1u)
            << log.text();
        if (c.back_on) {
            EXPECT_EQ(log.count("🔌 [RESET] The board is back on " + c.back_on->string() + "."), 1u) << log.text();
            EXPECT_EQ(log.count("✅ [BOOT] Controller startup detected"), 1u) << log.text();
            EXPECT_EQ(installer->selected_port, c.back_on->string());
        } else {
            EXPECT_EQ(log.count("⚠️ [RESET] The board did not come back on USB within 10 s."), 1u) << log.text();
            EXPECT_EQ(log.count("⚠️ [BOOT] No startup message received, continuing..."), 1u) << log.text();
        }
        EXPECT_EQ(log.count("❌ [SYSTEM] Serial file upload failed"), 0u);
        ASSERT_TRUE(restart_offered());
        restart_window().destroy();
        installer->success = false;
    }
    installer->list_ports = before;
}

TEST_F(BoardUpload, EveryBoardOrPortFaultEndsInUploadErrorWithTheStudioRunning) {
    struct Case {
        std::string name;
        std::function<void(FakeBoard&)> arrange;
        std::string reason;
    };
    // "Zq7" and "Xw9" survive every escaping: a leak in any form shows them.
    const std::string key = "Zq7'\"\\\xc3\xbc%x[exec x]Xw9";
    // The board's fault on the Wi-Fi step, which the dialog reaches with that pass phrase.
    const auto with_wifi = [&](const std::string& fault) {
        return [&, fault](FakeBoard& b) {
            b.fault(fault);
            installer->repair_mode = false;
            answer_wifi_dialog("Reef", key);
        };
    };
    const std::string wlan_refused =
        "the board refused wlan.json on " + port + " (its reply is not shown: it may hold the pass phrase)";
    const std::vector<Case> cases{
        {"port missing", [](FakeBoard& b) { b.fault("vanish 0"); }, port + ": No such file or directory"},
        {"port vanishes", [](FakeBoard& b) { b.fault("vanish 1"); }, port + ": the port went away"},
        {"silent board", [](FakeBoard& b) { b.fault("silent on"); }, "the board on " + port + " did not answer"},
        {"stops answering", [](FakeBoard& b) { b.fault("answers 2"); }, "the board on " + port + " did not answer"},
        {"traceback", [](FakeBoard& b) { b.fault("refuse hardware_effects.mpy"); },
         "the board on " + port + " refused hardware_effects.mpy: OSError: [Errno 28] ENOSPC"},
        {"write time-out",
         [&](FakeBoard& b) {
             b.fault("slow on");
             for (fs::path* other : {&installer->boot_py_path, &installer->effects_path, &installer->preset_manager_path,
                                     &installer->controller_profiles_path})
                 *other = scratch / "none";  // the big file goes first, before the slow board's answers are due
             installer->main_path = scratch / "big.mpy";
             // Beyond what the terminal buffers and the board reads before its limit of
             // 0.5 s (scaled) plus twice the bytes' time at 115200 baud.
             write_file(installer->main_path, std::string(30000, 'a'));
         },
         port + ": write timed out after "},
        {"wlan.json refused", with_wifi("refuse wlan.json"), wlan_refused},
        {"wlan.json answered unframed, with the command's echo", with_wifi("garble wlan.json"),
         "no confirmation from the board on " + port + " within 3 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake_board.reset();
        FakeBoard& b = board();
        pace(TEST_PACE);
        installer->repair_mode = true;
        restore_board_files();
        c.arrange(b);
        LogSince log(*app);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const std::string shown = run_to_upload_error();
        const std::string printed = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(shown.substr(0, 14), "Upload Error |") << shown;
        EXPECT_NE(shown.find("The firmware was flashed successfully, but the scripts could not be uploaded:\n\n" + c.reason),
                  std::string::npos)
            << shown;
        EXPECT_NE(log.text().find("❌ [SYSTEM] Serial file upload failed: " + c.reason), std::string::npos) << log.text();
        for (const std::string& text : {printed, log.text(), shown, read_file(scratch / "esptool.log")})
            EXPECT_EQ(text.find("Zq7"), std::string::npos) << text;
        EXPECT_EQ(log.count("⚡ Korvelt Setup Complete"), 0u);
        EXPECT_FALSE(installer->success);
        EXPECT_FALSE(installer->flash_overlay);
        EXPECT_FALSE(restart_offered());
        EXPECT_TRUE(studio_runs());
        // A board still on the port and reading is out of its raw REPL and soft-reset: its
        // program runs.
        if (c.name != "port missing" && c.name != "port vanishes" && c.name != "write time-out") {
            EXPECT_EQ(b.state_once("friendly 1"), "friendly 1");
        }
    }
}

// A 40 kB board file on a bridge that reads 11 kB/s takes some 3.6 s, far past the 5 s
// write limit scaled here to 0.5 s: the limit grows with the file.
TEST_F(BoardUpload, ALargeBoardFilePassesASlowSerialBridge) {
    board().fault("rate 11000");
    installer->repair_mode = true;
    for (fs::path* other : {&installer->boot_py_path, &installer->effects_path, &installer->preset_manager_path,
                            &installer->controller_profiles_path})
        *other = scratch / "none";
    installer->main_path = scratch / "main.mpy";
    std::string content;
    for (int i = 0; content.size() < 40000; ++i) content += "led_" + std::to_string(i) + " = " + std::to_string(i % 97) + "\n";
    write_file(installer->main_path, content);
    const auto started = std::chrono::steady_clock::now();
    installer->execute_installation(port);
    ASSERT_TRUE(installer->success) << new_log();
    EXPECT_GT(std::chrono::steady_clock::now() - started, 3s);
    EXPECT_EQ(read_file(scratch / "board" / "main.mpy"), content);
}

// The dialog's network reaches wlan.json, on a board that answers plainly and on one (or an
// adapter) that sends back every byte it receives: an echo of a command is not the board's
// answer, so every file is installed, and the pass phrase shows in no printed line.
TEST_F(BoardUpload, TheWifiDialogsNetworkReachesWlanJsonAndThePassPhraseIsNeverShown) {
    const std::string ssid = "Reef'Lab \"5\" caf\xc3\xa9 \xf0\x9f\x90\xa0";
    const std::string key = "Zq7'\"\\\xc3\xbc%x[exec x]Xw9 #";  // "Zq7" shows a leak in any escaping
    for (const bool echoing : {false, true}) {
        SCOPED_TRACE(echoing ? "echoing" : "plain");
        fake_board.reset();
        fs::remove_all(scratch / "board");
        FakeBoard& b = board();
        if (echoing) b.fault("echo on");
        answer_wifi_dialog("  " + ssid + "  ", key);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        installer->execute_installation(port);
        const std::string printed = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(installer->success) << new_log();

        for (const std::string& name : BOARD_FILES)
            EXPECT_EQ(read_file(scratch / "board" / name), read_file(SHIPPED / name)) << name;
        const Json wlan = parse_json(read_file(scratch / "board" / "wlan.json"));
        EXPECT_EQ(wlan, (Json{{"ssid", ssid}, {"password", key}}));
        const std::string log = new_log();
        EXPECT_NE(log.find("📶 WLAN übernommen: " + ssid), std::string::npos) << log;
        EXPECT_LT(log.find("✍️ DEBUG: RAW REPL confirmed"), log.find("✅ wlan.json written"));
        for (const std::string& text : {log, printed, read_file(scratch / "esptool.log")})
            EXPECT_EQ(text.find("Zq7"), std::string::npos) << text;
        EXPECT_NE(fake_board->received().find(raw_repl::wifi_file_command(ssid, key) + "\x04\x02"), std::string::npos);
        for (const ui::Widget& c : app->root.winfo_children())
            EXPECT_FALSE(c.is<ui::Toplevel>() && c.as<ui::Toplevel>().title() == WIFI_DIALOG_TITLE);
        // The restart offered a moment later belongs to this run.
        tk::pump_until([] { return !restart_window().is_null(); }, 5s);
        if (!restart_window().is_null()) restart_window().destroy();
        installer->success = false;
        installer->wifi_manager.reset();
    }
}

// Before, a dialog that failed while it was built was never closed nor handed over, and the
// run waited for it for good.
TEST_F(BoardUpload, AWifiDialogThatCannotBeBuiltCountsAsClosedAndTheRunGoesOn) {
    installer->open_wifi_dialog = [](HardwareNetworkManager&) { throw std::runtime_error("no room for it"); };
    installer->execute_installation(port);
    EXPECT_TRUE(installer->success) << new_log();
    EXPECT_FALSE(installer->wifi_ready);
    EXPECT_FALSE(fs::exists(scratch / "board" / "wlan.json"));
    EXPECT_EQ(count_in_new_log("❌ [INSTALLER] The Wi-Fi dialog could not be opened: no room for it"), 1u);
    EXPECT_EQ(count_in_new_log("⚠️ [INSTALLER] The Wi-Fi dialog was closed: wlan.json was not written"), 1u);
    EXPECT_TRUE(restart_offered());
}

TEST_F(BoardUpload, AClosedWifiDialogLeavesTheBoardsOwnNetworkAndTheRunGoesOn) {
    bool seen = false;
    answer_wifi_dialog(std::nullopt, "", &seen);
    installer->execute_installation(port);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(installer->success) << new_log();
    EXPECT_FALSE(installer->wifi_ready);
    EXPECT_FALSE(fs::exists(scratch / "board" / "wlan.json"));
    const std::string log = new_log();
    EXPECT_NE(log.find("⚠️ [INSTALLER] The Wi-Fi dialog was closed: wlan.json was not written"), std::string::npos);
    EXPECT_EQ(log.find("✅ wlan.json written"), std::string::npos);
    EXPECT_NE(fake_board->received().find("\x04\x04\x02\r\nimport machine"), std::string::npos);

    // The ending says the board has no Wi-Fi yet, and where to give it one.
    ASSERT_TRUE(restart_offered());
    const std::string offer = new_log();
    EXPECT_NE(offer.find("📶 [NETWORK] The board has no Wi-Fi settings yet: give them with 📡 CHANGE WLAN in the ⚙️ "
                         "SYSTEM MANAGEMENT."),
              std::string::npos)
        << offer;
    EXPECT_EQ(offer.find("synchronized"), std::string::npos);
    std::string shown;
    for (const std::string& text : label_texts(restart_window())) shown += text + "\n";
    EXPECT_NE(shown.find("📶 NO WLAN ON THE BOARD YET\nGive it one: ⚙️ SYSTEM MANAGEMENT → 📡 CHANGE WLAN"),
              std::string::npos)
        << shown;
    EXPECT_EQ(shown.find("SYNCHRONIZED"), std::string::npos);
}

TEST_F(BoardUpload, AWholeInstallationFromTheSelectorToARestartedStudio) {
    std::vector<ProgramLaunch> launches;
    installer->replace_process = [&](const ProgramLaunch& launch) {
        launches.push_back(launch);
        return std::string("no exec in a test");
    };
    app->root.geometry("1100x760+60+40");
    tk::call({"update"});
    const size_t handlers_before = configure_handlers();
    answer_wifi_dialog("Reef Tank", "s3cret-key");
    installer->start_flashing_sequence(std::nullopt);
    press(find_button(selector(), "🚀 Start Installation"));
    ASSERT_TRUE(installer->success) << new_log();
    EXPECT_EQ(parse_json(read_file(scratch / "board" / "wlan.json")),
              (Json{{"ssid", "Reef Tank"}, {"password", "s3cret-key"}}));

    // The offer stands centred across the top of the main window and follows it.
    ASSERT_TRUE(restart_offered());
    ui::Toplevel offer = restart_window();
    const auto place_of = [] {
        return restart_window_geometry(app->root.winfo_rootx(), app->root.winfo_rooty(), app->root.winfo_width());
    };
    tk::call({"update"});
    EXPECT_EQ(offer.geometry(), place_of());
    app->root.geometry("900x700+200+90");
    tk::pump_until([] { return false; }, 150ms);
    EXPECT_EQ(offer.geometry(), place_of());

    // Its button starts the studio anew; the exec failing here leaves the studio as it was.
    const size_t before = configure_handlers();
    press(find_button(offer, "🚀 RESTART KORVELT"));
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].argv, current_arguments());
    EXPECT_TRUE(offer.winfo_exists());
    EXPECT_TRUE(studio_runs());
    // Only the offer's own follower went; the selector's and the dialog's stay.
    EXPECT_EQ(configure_handlers(), before - 1);
    EXPECT_EQ(configure_handlers(), handlers_before + 2);
}

TEST_F(BoardUpload, DISABLED_ScreenshotOfTheRestartOffer) {
    installer->restart_application();
    tk::pump_until([] { return false; }, 500ms);
    EXPECT_EQ(run_process({"import", "-window", "root", (fs::path(KORVELT_BINARY_DIR) / "restart_offer.png").string()}).exit_code, 0);
}

}  // namespace
