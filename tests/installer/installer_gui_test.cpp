// The USB installation on the real main window: the port selector over pseudo-terminal ports,
// identification and the installation run through the esptool and lsof stand-ins, with a
// fake firmware catalogue and board analysis, and the progress overlay.

#include "installer/installation_fixture.h"  // first: gtest before X11

#include <gmock/gmock.h>

#include "installer/port_selector.h"
#include "serial/port_claims.h"
#include "support/event_loop_gaps.h"
#include "support/esptool_scenario.h"
#include "support/fake_firmware_service.h"
#include "support/process_gone.h"
#include "ui/radio_button.h"
#include "sidebars/mode_sidebar.h"
#include "util/json_text.h"
#include "util/process.h"

#include <unistd.h>

#include <cstdio>

using namespace korvelt;
using namespace korvelt::testing;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// The only configured port has a name the studio does not accept, so the setup button must end in
// a message box and not in the selector. The button has to be back to normal afterwards, or the
// user could not try again once the cable is in.
TEST_F(Installation, WithoutAnAcceptedPortTheUserIsToldToCheckTheCable) {
    set("KORVELT_SERIAL_PORTS", (scratch / "ttyS9").string());  // not named like a USB serial device
    // The press happens inside answer_box, because the handler that confirms the box must be armed
    // before the button opens it.
    const std::string shown = answer_box([] { press(app->sidebar->btn_hw_setup); });
    EXPECT_EQ(shown,
              "🔌 Hardware Error | ⚡ 🔌 Hardware Error | No active Vantor controller was detected via USB!\n\nPlease check "
              "the USB cable connection and make sure the controller is powered on.");
    EXPECT_EQ(count_in_new_log("❌ [HARDWARE] No active Vantor controller (ID 303a / 10c4) detected on the USB bus!"), 1u);
    EXPECT_TRUE(selector().is_null());
    EXPECT_EQ(app->sidebar->btn_hw_setup.cget("state").str(), "normal");
}

TEST_F(Installation, ABusyPortIsShownAndLockedAndTheFirstFreeOneChosen) {
    PtyPorts& p = ports({"ttyACM0", "ttyACM1", "ttyACM2"}, {{"ttyACM0", "one"}});
    installer->start_flashing_sequence(std::nullopt);
    ui::Toplevel window = selector();
    ASSERT_FALSE(window.is_null());
    EXPECT_NE(new_log().find("💻 [OS-DETECT] Erkanntes System: Linux ("), std::string::npos);
    tk::call({"update"});
    EXPECT_EQ(tk::call({"wm", "attributes", window.path(), "-topmost"}), "1");
    const auto radios = rows(window);
    ASSERT_EQ(radios.size(), 3u);
    EXPECT_NE(radios[0].cget("text").str().find("USB-Port: " + p.path(0) + "\n   USB-ID: 303A:1001\n   Status: 🟠 IN USE\n   "
                                                 "Prozess: minicom (PID 4242)"),
              std::string::npos);
    EXPECT_EQ(radios[0].cget("state").str(), "disabled");
    EXPECT_EQ(row_button(radios[0]).cget("text").str(), "🔒 PORT BELEGT");
    EXPECT_EQ(row_button(radios[0]).cget("state").str(), "disabled");
    EXPECT_EQ(row_button(radios[1]).cget("text").str(), "🔍 IDENTIFY");
    EXPECT_FALSE(radios[0].selected());
    EXPECT_TRUE(radios[1].selected());
    EXPECT_EQ(row_status(radios[2]).cget("text").str(), "⚪ Nicht identifiziert");

    // However many rows, the start button stays inside the window.
    tk::call({"update"});
    ui::Button start = find_button(window, "🚀 Start Installation");
    ASSERT_FALSE(start.is_null());
    EXPECT_EQ(tk::call({"winfo", "ismapped", start.path()}), "1");
    // The button's bottom edge, its root y plus its height, may not pass the window's top plus the
    // fixed selector height. With three rows of three or more lines each, a list that pushed the
    // button down would break this.
    EXPECT_LE(start.winfo_rooty() + start.winfo_height(), window.winfo_rooty() + PORT_SELECTOR_HEIGHT);
    EXPECT_EQ(window.winfo_width(), PORT_SELECTOR_WIDTH);

    // Clicking a row colours its frame from the six colours.
    press(radios[2]);
    const std::string colour = radios[2].master().cget("fg_color").str();
    // The test does not depend on which colour a row gets; it looks the frame's colour up in the
    // list and prints it on failure.
    EXPECT_NE(std::string("#00FFCC #00CCFF #00CC66 #AA55FF #FF9900 #0088FF").find(colour), std::string::npos) << colour;
    EXPECT_TRUE(radios[2].selected());
}

// One port name is the beginning of the other, and the longer, busy one comes first. A lookup by
// prefix would give ttyUSB1 the holder of ttyUSB10, so row 1 must stay enabled and become the
// selected one while row 0 shows screen with its PID.
TEST_F(Installation, EachRowTakesTheStateOfItsOwnPort) {
    PtyPorts& p = ports({"ttyUSB10", "ttyUSB1"}, {{"ttyUSB10", "two"}});
    installer->open_port_selection_window();
    const auto radios = rows(selector());
    ASSERT_EQ(radios.size(), 2u);
    // The line break after the path makes this a match on the whole name, since the row's text
    // goes on to the next line right after it.
    EXPECT_NE(radios[0].cget("text").str().find(p.path(0) + "\n"), std::string::npos);
    EXPECT_EQ(radios[0].cget("state").str(), "disabled");
    EXPECT_NE(radios[0].cget("text").str().find("Prozess: screen (PID 5151)"), std::string::npos);
    EXPECT_EQ(radios[1].cget("state").str(), "normal");
    EXPECT_TRUE(radios[1].selected());
}

// With no free port nothing is preselected, and Start has no port to work on. The press must lead
// to the message box, leave the selector open for another choice and start no esptool.
TEST_F(Installation, WithEveryPortBusyStartAsksForAChoiceAndTheSelectorStays) {
    ports({"ttyACM0", "ttyACM1"}, {{"ttyACM0", "one"}, {"ttyACM1", "one"}});
    installer->open_port_selection_window();
    ui::Toplevel window = selector();
    for (const auto& r : rows(window)) EXPECT_FALSE(r.selected());
    // The box is looked for under the selector and not under the main window, so the selector is
    // passed as the owner.
    const std::string shown = answer_box([&] { press(find_button(window, "🚀 Start Installation")); }, window);
    EXPECT_EQ(shown, "Port Error | ⚡ Port Error | Please select a Vantor controller first.");
    EXPECT_TRUE(window.winfo_exists());
    EXPECT_TRUE(esptool_runs().empty());
}

TEST_F(Installation, TheSelectorStaysCentredOverTheMovingMainWindow) {
    ports({"ttyACM0"});
    installer->open_port_selection_window();
    ui::Toplevel window = selector();
    for (const char* place : {"900x700+40+30", "500x380+200+90"}) {
        app->root.geometry(place);
        // A predicate that is never true turns pump_until into a plain wait that keeps the event
        // loop turning. The window manager's resize and the selector's follow-up move both need
        // that time before the geometry is compared.
        tk::pump_until([] { return false; }, 150ms);
        const std::string expected = port_selector_geometry(app->root.winfo_rootx(), app->root.winfo_rooty(),
                                                            app->root.winfo_width(), app->root.winfo_height());
        EXPECT_EQ(window.geometry(), expected) << place;
    }
    // The selector goes first and the main window moves afterwards, so that the resize event
    // arrives when the window to be centred no longer exists.
    window.destroy();
    app->root.geometry("1200x800+10+10");
    tk::pump_until([] { return false; }, 100ms);  // the handler left behind does nothing
    EXPECT_TRUE(studio_runs());
}

TEST_F(Installation, IdentifyShowsTheChipOnceAndALateResultIsDropped) {
    PtyPorts& p = ports({"ttyACM0", "ttyACM1"});
    set("KORVELT_TEST_ESPTOOL_DELAY", "0.3");
    installer->open_port_selection_window();
    auto radios = rows(selector());
    press(row_button(radios[0]));
    press(row_button(radios[0]));  // while the first still runs: refused
    const ui::Label status = row_status(radios[0]);
    ASSERT_TRUE(tk::pump_until([&] { return status.cget("text").str().starts_with("✅"); }, 8s))
        << new_log() << status.cget("text").str();
    EXPECT_EQ(status.cget("text").str(), "✅ ESP32-D0WD\n   MAC: 24:0A:C4:12:AB:CD");
    EXPECT_EQ(status.cget("text_color").str(), "#00FF66");
    EXPECT_EQ(count_in_new_log("🔍 [USB] Identifiziere Hardware auf " + p.path(0) + "..."), 1u);
    EXPECT_EQ(count_in_new_log("⚠️ [USB] " + p.path(0) + " is in use by the identification; nothing was started."), 1u);
    EXPECT_EQ(count_in_new_log("✅ [USB] ESP32-D0WD MAC: 24:0A:C4:12:AB:CD erkannt"), 1u);
    // Two presses but one run: the second was turned away before any process was started, which
    // the warning counted above also shows.
    EXPECT_EQ(esptool_runs().size(), 1u);

    // No chip on the second port.
    set("KORVELT_TEST_ESPTOOL_CHIP", "esp8266");
    press(row_button(radios[1]));
    const ui::Label second = row_status(radios[1]);
    ASSERT_TRUE(tk::pump_until([&] { return second.cget("text").str().starts_with("❌"); }, 8s));
    EXPECT_EQ(second.cget("text").str(), "❌ Kein ESP-Controller erkannt");
    EXPECT_EQ(count_in_new_log("❌ [USB] Keine unterstützte ESP-Hardware auf " + p.path(1) + " erkannt."), 1u);

    // Closed before the answer: nothing is shown or said of it.
    set("KORVELT_TEST_ESPTOOL_CHIP", "d0wd");
    // The chip was set back to d0wd just before, so this identification would succeed and would
    // have a line to log if its result were not dropped.
    press(row_button(radios[0]));
    selector().destroy();
    // The port's claim ends with the identification, so an empty port_user tells that the
    // background work is over. The 200 ms after it give a late result the chance to reach the
    // event loop before the log is counted.
    ASSERT_TRUE(tk::pump_until([&] { return !serial::port_user(p.path(0)).has_value(); }, 8s));
    tk::pump_until([] { return false; }, 200ms);
    // The one line is from the first stage. A result that was still reported after the closing
    // would make it two.
    EXPECT_EQ(count_in_new_log("✅ [USB] ESP32-D0WD MAC"), 1u);
}

// The studio's own analyzer reads the board before the flash, and its match reaches the log.
TEST_F(Installation, TheHardwareAnalyzersMatchIsLoggedBeforeTheFlash) {
    const std::string port = board().link().string();
    installer->repair_mode = true;
    installer->make_analyzer = hardware_analyzer_factory();
    EsptoolScenario esptool(scratch / "esptool");  // chip-id keeps the stand-in's own answer
    esptool.answer("flash-id", S3_FLASH_ID_TEXT);
    // The partition table holds a single application slot, app0, at 0x10000 with 0x140000 bytes.
    // The next answer puts the content at that same address, so both have to change together if
    // the slot is moved.
    esptool.flash("0x8000", partition_slot("app0", 0, 0x10, 0x10000, 0x140000));
    // The preset_manager text inside the image is what the report's firmware name, Korvelt, is
    // checked against at the end of the test.
    esptool.flash("0x10000", "\xE9..preset_manager..");
    ScopedEnv no_wled("KORVELT_WLED_PROBE_HOST", "");
    fs::create_directories(scratch / "work");
    // The profile carries the USB ID 303A:1001, the one the selector shows for these ports, and
    // the channel mapping that must turn up in the log.
    write_file(scratch / "work/controller_profiles.json",
               R"({"controllers": {"bar": {"display_name": "Reef Bar 5", "usb_vid": "303A", "usb_pid": "1001",
                   "hardware": {"channel_mapping": {"L1": 12, "L2": 13}}}}})");
    const fs::path work_dir = fs::current_path();
    fs::current_path(scratch / "work");  // the analyzer finds its profiles and writes its report there
    installer->open_port_selection_window();
    press(find_button(selector(), "🚀 Start Installation"));
    // The working directory belongs to the whole process, so it is put back as soon as the run is
    // over. The press returns only then, which is why the log and the calls can be read straight
    // after it.
    fs::current_path(work_dir);

    std::vector<std::string> commands;  // the word after the port
    // Each call is reduced to the word that follows the port. An identification reads "--port P
    // chip-id" and yields chip-id, while the flash reads "--port P --baud 460800 write_flash" and
    // yields --baud. That is why the last expected entry is --baud, and why it proves that the
    // analyzer's reads came before the flash.
    for (const auto& run : esptool.calls()) {
        const auto at = std::find(run.begin(), run.end(), port);
        commands.push_back(at != run.end() && at + 1 != run.end() ? *(at + 1) : "");
    }
    EXPECT_EQ(commands,
              (std::vector<std::string>{"chip-id", "chip-id", "flash-id", "read-flash", "read-flash", "--baud"}));
    const std::string log = new_log();
    for (const char* line :
         {"🧠 [HW-ANALYZER] Starte Hardware-Analyse...", "🧠 [HW-ANALYZER] Analyse abgeschlossen.",
          "🧠 [HW-ANALYZER] Controller Match: matched", "🧠 [HW-ANALYZER] Controller: Reef Bar 5",
          "🧠 [HW-ANALYZER] Confidence: 0.80", "🧠 [HW-ANALYZER] Mapping: {\"L1\":12,\"L2\":13}"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_EQ(parse_json(read_file(scratch / "work/hardware_analysis.json"))["firmware"]["name"], "Korvelt");
}

TEST_F(Installation, StartFlashesTheChosenImageWithTheCataloguesAddress) {
    const std::string port = board().link().string();
    installer->repair_mode = true;  // the board files and the Wi-Fi step are the upload's tests
    pace(TEST_PACE);
    fs::create_directories(scratch / "firmware_database");
    // The installer's base directory is the scratch folder, so this database is the one it loads.
    // The entry sits under the chip's ID and carries the same file name as the catalogue's choice;
    // the address 0x1000 must reach the esptool command from here.
    write_file(scratch / "firmware_database" / "firmware_database.json",
               R"({"controllers": {"esp32": {"firmwares": [{"file": "ESP32_GENERIC-v1.22.bin", "analysis": {"flash_address": "0x1000"}}]}}})");
    std::string overlay_during_choice;
    // The overlay is gone once the run has ended, so its text has to be caught while the run is
    // inside the firmware choice. The copy is compared further down.
    catalogue.while_choosing = [&] {
        if (installer->flash_overlay) overlay_during_choice = installer->flash_overlay->status.cget("text").str();
    };
    installer->open_port_selection_window();
    press(find_button(selector(), "🚀 Start Installation"));

    EXPECT_TRUE(selector().is_null());
    const auto runs = esptool_runs();
    // A complete run in repair mode starts esptool twice: the chip detection first, then the
    // flash.
    ASSERT_EQ(runs.size(), 2u) << new_log();
    EXPECT_EQ(runs[0], (std::vector<std::string>{"--port", port, "chip-id"}));
    const std::string image = (catalogue.cache / "ESP32_GENERIC-v1.22.bin").string();
    EXPECT_EQ(runs[1], (std::vector<std::string>{"--chip", "esp32", "--port", port, "--baud", "460800", "write_flash",
                                                 "-z", "0x1000", image}));
    EXPECT_EQ(catalogue.asked_chips, (std::vector<std::string>{"esp32"}));
    EXPECT_EQ(overlay_during_choice, "Waiting for firmware selection...");
    const std::string log = new_log();
    // The fake analysis reports 0.875, which the log shows with two decimals as 0.88. The command
    // line is checked in full, so a change to the order of esptool's arguments has to be made here
    // as well as in the vector above.
    for (const std::string& line :
         {std::string("🔍 [HARDWARE] Controller: ESP32-D0WD"), std::string("🔍 [HARDWARE] MCU-ID: esp32"),
          std::string("🧠 [HW-ANALYZER] Controller Match: matched"), std::string("🧠 [HW-ANALYZER] Controller: Reef Bar 5"),
          std::string("🧠 [HW-ANALYZER] Confidence: 0.88"), std::string("🧠 [HW-ANALYZER] Mapping: {\"L1\":12,\"L2\":13}"),
          std::string("✅ [INSTALLER] Firmware database loaded for esp32"), std::string("📍 [FLASH] Flash-Adresse aus DB: 0x1000"),
          std::string("🧩 [FLASH] AppImage mode: using bundled esptool"),
          "🛠 [FLASH] Command: " + STANDIN_DIR + "esptool_standin.sh --chip esp32 --port " + port +
              " --baud 460800 write_flash -z 0x1000 " + image,
          std::string("✅ [FLASH] MicroPython Firmware written successfully")})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_EQ(installer->selected_port, port);
    EXPECT_TRUE(installer->success);
    EXPECT_FALSE(installer->flash_overlay);
    EXPECT_TRUE(studio_runs());
}

// The studio's own firmware manager: the catalogue over HTTPS, the user's choice in the
// selector, and only a checked image in the cache reaches the flash.
TEST_F(Installation, TheFirmwareManagerBringsOnlyACheckedImageToTheFlash) {
    const std::string port = board().link().string();
    installer->repair_mode = true;
    installer->make_firmware_source = firmware_manager_catalogue();
    FakeFirmwareService service(scratch.path());
    const std::string image = std::string("\xE9\x03\x02\x20", 4) + "micropython";
    service.catalogue({{"controllers",
                        {{"esp32", {{"display_name", "ESP32"},
                                    {"firmwares", Json::array({{{"version", "1.21"}, {"file", "old.bin"}, {"url", service.url("/old.bin")}},
                                                               {{"version", "1.22"}, {"file", "ESP32_GENERIC-v1.22.bin"},
                                                                {"url", service.url("/esp32/v1.22.bin")}}})}}}}}});
    // HOME points to the scratch folder during the test, so the cache of the real firmware manager
    // lands there and not in the user's own.
    const fs::path cached = scratch / ".local/share/Korvelt/firmware_cache/esp32/ESP32_GENERIC-v1.22.bin";
    // Picks the second build whenever the selector opens.
    std::function<void()> choose_second = [&] {
        // The selector opens inside the press on Start, which does not return until the run ends,
        // so the choice must come from a timer. It looks every 20 ms and re-arms itself until the
        // window is mapped. After a choice it stops, and so it has to be armed again before the
        // second run.
        tk::after(20, [&] {
            for (const ui::Widget& c : app->root.winfo_children())
                if (c.is<ui::Toplevel>() && c.as<ui::Toplevel>().title() == "🧩 Firmware Selector" &&
                    tk::call({"winfo", "ismapped", c.path()}) == "1") {
                    press(rows(c)[1]);
                    press(find_button(c, "🚀 Firmware auswählen"));
                    return;
                }
            choose_second();
        });
    };

    // The server answers with a web page in place of an image. Its first character, '<', is byte
    // 0x3C, the value named in the expected log line. The run must stop after the chip detection,
    // with one esptool call and no file in the cache.
    service.serve("/esp32/v1.22.bin", "<html>a captive portal</html>");
    choose_second();
    installer->open_port_selection_window();
    press(find_button(selector(), "🚀 Start Installation"));
    EXPECT_EQ(esptool_runs().size(), 1u) << "an image that fails its check is never flashed\n" << new_log();
    EXPECT_FALSE(fs::exists(cached));
    EXPECT_NE(new_log().find("❌ [FIRMWARE] Image check failed: its first byte is 0x3C"), std::string::npos) << new_log();

    service.serve("/esp32/v1.22.bin", image);
    choose_second();
    installer->open_port_selection_window();
    press(find_button(selector(), "🚀 Start Installation"));
    const auto runs = esptool_runs();
    // One call is left from the refused image, and the second run adds a detection and a flash.
    // The flash is therefore entry 2, and its last argument must be the cached file.
    ASSERT_EQ(runs.size(), 3u) << new_log();
    EXPECT_EQ(runs[2], (std::vector<std::string>{"--chip", "esp32", "--port", port, "--baud", "460800", "write_flash",
                                                 "-z", "0x1000", cached.string()}));
    EXPECT_EQ(read_file(cached), image);
    EXPECT_NE(new_log().find("⭐ [FIRMWARE] Selected: ESP32_GENERIC-v1.22.bin"), std::string::npos) << new_log();
    EXPECT_TRUE(installer->success);
}

TEST_F(Installation, EveryBadEndingIsClearAndLeavesNoOverlay) {
    PtyPorts& p = ports({"ttyACM0"});
    struct Case {
        std::string name;
        std::function<void()> arrange;
        std::string line;
        std::string box;  // the message box's title, when one is shown
    };
    // Each entry bends one thing away from a run that would succeed and names the log line that
    // must follow. An empty box title means that the run ends without a message box. The "no
    // download" text begins with a closing bracket on purpose: it cannot match the line of the
    // "nothing chosen" case, where a ❌ stands before [INSTALLER].
    const std::vector<Case> cases{
        {"no chip", [&] { set("KORVELT_TEST_ESPTOOL_CHIP", "esp8266"); },
         "❌ [INSTALLER] Keine kompatible Hardware auf " + p.path(0) + " erkannt.", "Connection Error"},
        {"esptool missing", [&] { set("KORVELT_ESPTOOL", "/nonexistent/esptool"); },
         "❌ [ESPSCAN] Kritischer Fehler bei Hardware-Erkennung: program not found", "Connection Error"},
        {"chip-id hangs", [&] { set("KORVELT_TEST_ESPTOOL_CHIP", "hang"); },
         "esptool did not answer within 30 s and was stopped", "Connection Error"},
        {"no catalogue entry", [&] { catalogue.entry.reset(); }, "❌ [INSTALLER] No firmware database entry for esp32", ""},
        {"nothing chosen", [&] { catalogue.choice.reset(); }, "❌ [INSTALLER] No firmware selected.", ""},
        {"no download", [&] { catalogue.download = false; }, "] [INSTALLER] No firmware selected.", ""},
        {"empty image", [&] { catalogue.image_bytes.clear(); },
         "❌ [FLASH] Critical Error: the firmware image " + (catalogue.cache / "ESP32_GENERIC-v1.22.bin").string() +
             " is not a non-empty file in the firmware cache",
         ""},
        {"flash fails", [&] { set("KORVELT_TEST_ESPTOOL_FLASH", "fail"); },
         "❌ [FLASH] Error:\nA fatal error occurred: Serial data stream stopped", ""},
        {"flash hangs",
         [&] {
             set("KORVELT_TEST_ESPTOOL_FLASH", "hang");
             // The limit of 1200 s shrinks with the pacing: at 0.004 it is 4.8 s, where the usual
             // 0.15 would make it 180 s. The message still names the unscaled limit.
             installer->pacing = Pacing(0.004);
         },
         "❌ [FLASH] Error:\nesptool did not finish within 1200 s and was stopped", ""},
        // The run goes on to the upload, which the silent port then ends.
        {"analyzer fails",
         [&] {
             // Here the factory throws, before there is an analyzer at all. The run must catch
             // that too, log it and go on.
             installer->make_analyzer = []() -> std::unique_ptr<BoardAnalyzer> {
                 throw std::runtime_error("the analyzer broke");
             };
         },
         "❌ [HW-ANALYZER] Fehler: the analyzer broke", "Upload Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fake catalogue keeps a reference to this object, so assigning a new script undoes
        // what the previous case changed in it. The default script has no cache folder, hence the
        // next line.
        catalogue = CatalogueScript();
        catalogue.cache = scratch / "cache";
        const size_t env_before = env.size();
        installer->make_analyzer = [] { return std::make_unique<FakeAnalyzer>(); };
        installer->pacing = Pacing(TEST_PACE);
        c.arrange();
        LogSince log(*app);
        std::string shown;
        // answer_box is used just for the cases that show a box, because it would otherwise pump
        // for its full 8 s, waiting for a window that never opens.
        if (c.box.empty())
            installer->execute_installation(p.path(0));
        else
            shown = answer_box([&] { installer->execute_installation(p.path(0)); });
        EXPECT_NE(log.text().find(c.line), std::string::npos) << log.text();
        if (c.box.empty()) {
            EXPECT_EQ(shown, "");
        } else {
            // answer_box returns the title first and the texts after it, so comparing the
            // beginning of the string checks the title.
            EXPECT_EQ(shown.substr(0, c.box.size()), c.box);
        }
        if (c.box == "Connection Error") {
            EXPECT_NE(shown.find("No supported ESP controller was detected on " + p.path(0) + "."), std::string::npos);
        }
        if (c.name == "analyzer missing") {
            EXPECT_NE(log.text().find("✅ [FLASH] MicroPython Firmware written"), std::string::npos);
        }
        EXPECT_FALSE(installer->success);
        EXPECT_FALSE(installer->flash_overlay);
        // All cases run on the same port, so a claim left behind by one would stand in the way of
        // the next.
        EXPECT_FALSE(serial::port_user(p.path(0)).has_value());
        EXPECT_TRUE(studio_runs());
        while (env.size() > env_before) env.pop_back();
    }
}

TEST_F(Installation, ASecondStartDuringARunIsRefused) {
    const std::string port = board().link().string();
    pace(TEST_PACE);
    // The hook runs in the middle of the outer installation, between its detection and its flash.
    // Both ways to start are tried there, through the application and directly on the installer,
    // which accounts for the two refusals counted below. The two esptool runs belong to the outer
    // installation alone.
    catalogue.while_choosing = [&] {
        installer->repair_mode = true;
        app->start_hardware_setup_process();
        installer->execute_installation(port);
    };
    installer->repair_mode = true;
    installer->execute_installation(port);
    EXPECT_TRUE(installer->success) << new_log();
    EXPECT_EQ(count_in_new_log("⚠️ [INSTALLER] An installation is already running; the new start is refused."), 2u);
    EXPECT_TRUE(installer->repair_mode);  // the running installation's flags stay
    EXPECT_TRUE(selector().is_null());
    EXPECT_EQ(esptool_runs().size(), 2u);
    EXPECT_EQ(app->sidebar->btn_hw_setup.cget("state").str(), "normal");
}

TEST_F(Installation, ASlowBoardAndEsptoolKeepTheWindowAnsweringThroughTheWholeRun) {
    const std::string port = board().link().string();
    pace(TEST_PACE);
    set("KORVELT_TEST_ESPTOOL_DELAY", "0.6");  // chip-id and write_flash
    installer->make_analyzer = [] { return std::make_unique<FakeAnalyzer>(600ms); };
    installer->repair_mode = true;
    // The first chip-id takes at least 600 ms, so a timer at 400 ms fires while it is still
    // running. It can fire at that point only if the run keeps the event loop turning, and the
    // start it makes must be refused.
    tk::after(400, [] { app->start_hardware_setup_process(); });  // pressed again meanwhile
    const EventLoopGaps gaps;
    installer->execute_installation(port);
    EXPECT_LT(gaps.longest(), EventLoopGaps::LIMIT);
    EXPECT_TRUE(installer->success) << new_log();
    EXPECT_EQ(count_in_new_log("⚠️ [INSTALLER] An installation is already running; the new start is refused."), 1u);
    const std::string log = new_log();
    // Each search begins where the last line was found, so the lines must appear in this order.
    // Once one is not found, the position stays at npos and the later ones fail too; the first
    // failure is the one to read.
    size_t at = 0;
    for (const char* line : {"✅ [HARDWARE] ESP32-D0WD erfolgreich erkannt", "🧠 [HW-ANALYZER] Controller: Reef Bar 5",
                             "✅ [FLASH] MicroPython Firmware written successfully", "✅ [SERIAL] Port opened",
                             "✅ [BOOT] Controller startup detected", "⚡ Korvelt Setup Complete"}) {
        at = log.find(line, at);
        EXPECT_NE(at, std::string::npos) << line << "\n" << log;
    }
    EXPECT_EQ(esptool_runs().size(), 2u);
}

TEST_F(Installation, ClosingTheWindowDuringTheFlashEndsEsptoolAndReportsNothingDone) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The death test's child runs this body again, and uses the parent's scenario folder.
    if (!getenv("KORVELT_TEST_CLOSE_FOLDER")) setenv("KORVELT_TEST_CLOSE_FOLDER", (scratch / "esptool").c_str(), 1);
    const fs::path folder = getenv("KORVELT_TEST_CLOSE_FOLDER");
    EsptoolScenario esptool(folder);
    esptool.answer("chip-id", S3_CHIP_ID_TEXT);
    esptool.answer("write_flash", "Writing at 0x00010000... (3 %)\n", "", 0, 60);
    const std::string port = board().link().string();
    EXPECT_EXIT(
        {
            ::dup2(2, 1);  // the run's printed lines too, for the check below
            std::function<void()> close_while_flashing = [&] {
                tk::after(20, [&] {
                    if (esptool.pid("write_flash")) on_app_close();  // as the window manager's close does
                    close_while_flashing();
                });
            };
            close_while_flashing();
            installer->repair_mode = true;
            installer->execute_installation(port);
            std::fputs("the run came back\n", stderr);
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0),
        ::testing::AllOf(::testing::HasSubstr("🛠 [FLASH] Command:"), ::testing::Not(::testing::HasSubstr("written")),
                         ::testing::Not(::testing::HasSubstr("Setup Complete")),
                         ::testing::Not(::testing::HasSubstr("came back"))));
    // The variable would otherwise stay in this process and hand the folder to a later run of the
    // test, after the scratch directory is gone.
    unsetenv("KORVELT_TEST_CLOSE_FOLDER");
    const std::optional<int> pid = esptool.pid("write_flash");
    ASSERT_TRUE(pid);
    // The kernel may need a moment to clear the process away, so up to 100 looks 20 ms apart, 2 s
    // in all, are allowed before it counts as having outlived the studio.
    for (int i = 0; i < 100 && !process_gone(*pid); ++i) std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(process_gone(*pid)) << "esptool " << *pid << " outlived the studio";
}

TEST_F(Installation, StartWaitsForAnIdentificationOfItsPort) {
    PtyPorts& p = ports({"ttyACM0"});
    set("KORVELT_TEST_ESPTOOL_DELAY", "0.3");
    catalogue.entry.reset();  // the run may end after its detection
    installer->open_port_selection_window();
    ui::Toplevel window = selector();
    // Start is pressed while the identification still holds the port. The run has to wait for it
    // and then detect the chip itself, which makes two esptool runs and two success lines. The
    // empty catalogue entry ends the run before a third call, the flash.
    press(row_button(rows(window)[0]));
    press(find_button(window, "🚀 Start Installation"));
    EXPECT_EQ(count_in_new_log("⏳ [USB] Waiting for the identification on " + p.path(0) + " to end..."), 1u);
    const std::string log = new_log();
    // The waiting line must come before the installer's first line about the connection, which
    // shows that the detection did not begin on a port still in use.
    EXPECT_LT(log.find("⏳ [USB] Waiting"), log.find("🔌 [INSTALLER] Analysiere Verbindung auf"));
    EXPECT_EQ(esptool_runs().size(), 2u);
    EXPECT_EQ(count_in_new_log("✅ [HARDWARE] ESP32-D0WD erfolgreich erkannt"), 2u);
}

TEST_F(Installation, TheOverlayStepsOnePercentPerTick) {
    FlashOverlay overlay(app->root);
    EXPECT_EQ(overlay.percent.cget("text").str(), "0 %");
    overlay.phase("no such phase");
    EXPECT_EQ(overlay.status.cget("text").str(), "Initializing installer...");
    EXPECT_FALSE(overlay.animating);

    const auto start = std::chrono::steady_clock::now();
    // The first step is taken at once, so the text reads 1 % before the event loop has turned. The
    // four steps left up to 5 % must together take at least 350 ms, close to 90 ms each.
    overlay.phase("init");
    EXPECT_EQ(overlay.percent.cget("text").str(), "1 %");
    EXPECT_EQ(overlay.status.cget("text").str(), "Initializing installer...");
    ASSERT_TRUE(tk::pump_until([&] { return !overlay.animating; }, 3s));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 350ms);
    EXPECT_EQ(overlay.percent.cget("text").str(), "5 %");

    // A target below zero is held at 0, and going down is a jump: the text changes at once and no
    // animation starts.
    overlay.set_target_progress(-5);
    EXPECT_EQ(overlay.percent.cget("text").str(), "0 %");
    EXPECT_FALSE(overlay.animating);

    overlay.current_progress = 40;
    std::vector<std::string> seen;
    // From 40 the whole steps lead to 41, 42 and 43, the last of which is past the target. The
    // overlay then settles on exactly 42.5, shown as 42 %, while the bar stands at 0.425. The
    // first step happens inside this call, so it is recorded before the pump starts.
    overlay.set_target_progress(42.5, "");
    seen.push_back(overlay.percent.cget("text").str());
    tk::pump_until(
        [&] {
            const std::string text = overlay.percent.cget("text").str();
            if (text != seen.back()) seen.push_back(text);
            return !overlay.animating;
        },
        3s);
    EXPECT_EQ(seen, (std::vector<std::string>{"41 %", "42 %", "43 %", "42 %"}));
    EXPECT_DOUBLE_EQ(overlay.progress.get(), 0.425);
    EXPECT_EQ(overlay.status.cget("text").str(), "Initializing installer...");

    overlay.phase("download");
    EXPECT_EQ(overlay.status.cget("text").str(), "Downloading firmware...");
    // Closing hides the panel without destroying it, so the same overlay can be shown again. The
    // update after show lets Tk map the panel before it is asked.
    overlay.close();
    EXPECT_EQ(tk::call({"winfo", "ismapped", overlay.panel.path()}), "0");
    overlay.show();
    tk::call({"update"});
    EXPECT_EQ(tk::call({"winfo", "ismapped", overlay.panel.path()}), "1");
}

// GoogleTest skips tests whose name begins with DISABLED_ unless told to run them as well. This
// one takes pictures of the whole X screen into the build folder for a person to look at, and
// checks no more than that the import program succeeded.
TEST_F(Installation, DISABLED_ScreenshotsOfTheSelectorAndTheOverlay) {
    ports({"ttyACM0", "ttyACM1", "ttyACM2"}, {{"ttyACM1", "one"}});
    installer->open_port_selection_window();
    auto radios = rows(selector());
    press(row_button(radios[0]));
    tk::pump_until([&] { return row_status(radios[0]).cget("text").str().starts_with("✅"); }, 8s);
    tk::pump_until([] { return false; }, 300ms);
    EXPECT_EQ(run_process({"import", "-window", "root", (fs::path(KORVELT_BINARY_DIR) / "port_selector.png").string()}).exit_code, 0);
    selector().destroy();
    FlashOverlay overlay(app->root);
    overlay.phase("flash");
    tk::pump_until([] { return false; }, 1500ms);
    EXPECT_EQ(run_process({"import", "-window", "root", (fs::path(KORVELT_BINARY_DIR) / "flash_overlay.png").string()}).exit_code, 0);
}

}  // namespace
