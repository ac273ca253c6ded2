// The installer's logic without a display: chip detection through the esptool stand-in, the
// lsof check, the port scan and its row texts, the flash address and command, the installer
// object itself.

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>

#include "firmware/esptool_launch.h"
#include "installer/flash_command.h"
#include "installer/hardware_detector.h"
#include "installer/hardware_installer.h"
#include "installer/port_selector.h"
#include "installer/port_usage.h"
#include "installer/restart_offer.h"
#include "installer/usb_scan.h"
#include "support/pty_ports.h"
#include "support/scoped_env.h"
#include "support/tk_fixture.h"

#include <unistd.h>

namespace korvelt {
namespace {

using testing::ScopedEnv;
using testing::ScratchDir;

const std::string STANDIN_DIR = std::string(KORVELT_SOURCE_DIR) + "/tests/peers/";

// The lines a logger received, safe to collect from worker threads.
struct Lines {
    // Guards `all` while workers may still log. The tests read `all` directly, without the lock,
    // only after the call under test has returned.
    std::mutex mutex;
    std::vector<std::string> all;
    // The returned logger keeps a pointer to this object, so the `Lines` must outlive every copy
    // of it. Each message becomes one entry, even when its text spans several lines.
    InstallerLog log() {
        return [this](const std::string& m) {
            std::lock_guard lock(mutex);
            all.push_back(m);
        };
    }
    // Adds a newline after each entry and returns a copy, so a test can search for text that
    // itself contains line breaks.
    std::string joined() {
        std::lock_guard lock(mutex);
        std::string text;
        for (const auto& l : all) text += l + "\n";
        return text;
    }
};

// The esptool stand-in as the program, answering as `chip` says.
struct EsptoolStandIn {
    // The interpreter and AppImage settings get no value here, so whatever the developer's shell
    // holds cannot switch detection away from the script named in `KORVELT_ESPTOOL`.
    explicit EsptoolStandIn(const std::string& chip)
        : tool("KORVELT_ESPTOOL", STANDIN_DIR + "esptool_standin.sh"),
          python("KORVELT_ESPTOOL_PYTHON", std::nullopt),
          appimage("APPIMAGE", std::nullopt),
          mode("KORVELT_TEST_ESPTOOL_CHIP", chip) {}
    ScopedEnv tool, python, appimage, mode;
};

// The first case names the S3 before the C3 and still yields the C3, so the position in the text
// does not decide. The C6 has no entry of its own and falls back to plain ESP32, while ESP8266
// matches nothing. Lower-case "esp32h2" matches too.
TEST(ChipDetection, TheTableDecidesByItsOwnOrderAndTheMacIsUpperCased) {
    struct Case {
        std::string output;
        std::optional<ChipKind> kind;
    };
    const std::vector<Case> cases{
        {"Chip is ESP32-S3 ... stub for ESP32-C3", ChipKind{"esp32c3", "ESP32-C3"}},
        {"Chip is ESP32-D0WD-V3 (revision v3.1)", ChipKind{"esp32", "ESP32-D0WD"}},
        {"Chip is ESP32-PICO-D4", ChipKind{"esp32", "ESP32"}},
        {"Chip is ESP32-C6 (QFN40)", ChipKind{"esp32", "ESP32"}},
        {"detected esp32h2", ChipKind{"esp32h2", "ESP32-H2"}},
        {"Chip is ESP32-C5", ChipKind{"esp32c5", "ESP32-C5"}},
        {"Chip is ESP32-S2", ChipKind{"esp32s2", "ESP32-S2"}},
        {"Chip is ESP8266EX", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(normalize_chip(c.output), c.kind) << c.output;

    // The first complete address wins and the blank after the colon is optional. The label must be
    // upper case, and five of the six bytes are not enough.
    EXPECT_EQ(extract_mac("x\nMAC: 24:0a:c4:12:ab:cd\nMAC: 11:11:11:11:11:11"), "24:0A:C4:12:AB:CD");
    EXPECT_EQ(extract_mac("MAC:24:0a:c4:12:ab:cd"), "24:0A:C4:12:AB:CD");
    EXPECT_EQ(extract_mac("mac: 24:0a:c4:12:ab:cd"), std::nullopt);
    EXPECT_EQ(extract_mac("MAC: 24:0a:c4:12:ab"), std::nullopt);
}

TEST(ChipDetection, ReadsTheStandInsOutputs) {
    struct Case {
        std::string mode, chip, name;
        std::optional<std::string> mac;
    };
    // A missing MAC is no failure: the record still comes back, with an empty `mac`. The "s3-c3"
    // mode repeats the table-order rule through a real process run.
    for (const Case& c : std::vector<Case>{{"d0wd", "esp32", "ESP32-D0WD", "24:0A:C4:12:AB:CD"},
                                           {"c3", "esp32c3", "ESP32-C3", "34:85:18:0A:BC:DE"},
                                           {"c3-nomac", "esp32c3", "ESP32-C3", std::nullopt},
                                           {"s3-c3", "esp32c3", "ESP32-C3", "F4:12:FA:01:02:03"},
                                           {"stderr-only", "esp32s2", "ESP32-S2", "7C:DF:A1:00:00:01"}}) {
        EsptoolStandIn standin(c.mode);
        Lines lines;
        const auto record = HardwareDetector(lines.log()).detect("/dev/ttyACM7");
        // The record is dereferenced right below, so this has to be an ASSERT. It ends the whole
        // test, and the remaining modes are then not run.
        ASSERT_TRUE(record) << c.mode << "\n" << lines.joined();
        EXPECT_EQ(record->chip, c.chip) << c.mode;
        EXPECT_EQ(record->name, c.name) << c.mode;
        EXPECT_EQ(record->mac, c.mac) << c.mode;
        EXPECT_EQ(record->port, "/dev/ttyACM7");
        EXPECT_NE(record->raw_output.find("\n"), std::string::npos);
        // The first three messages are checked by position, so adding a log line before or between
        // them breaks the test. The success message only has to come last.
        EXPECT_EQ(lines.all.front(), "🔌 [ESPSCAN] Analysiere Verbindung auf /dev/ttyACM7...");
        // This wording is expected for the standalone program form, here even though `APPIMAGE`
        // has no value.
        EXPECT_EQ(lines.all[1], "🧩 [ESPSCAN] AppImage-Modus: benutze eingebettetes esptool");
        EXPECT_EQ(lines.all[2], "🛠 [ESPSCAN] Command: " + STANDIN_DIR + "esptool_standin.sh --port /dev/ttyACM7 chip-id");
        EXPECT_EQ(lines.all.back(), "✅ [HARDWARE] " + c.name + " erfolgreich erkannt");
    }
}

TEST(ChipDetection, EveryFailureIsNothingWithItsReason) {
    struct Case {
        std::string mode;
        std::optional<std::string> tool;  // the program setting, when not the stand-in
        std::vector<std::string> expected;
        std::vector<std::string> absent;
    };
    // The "fail" case wants the exit code and stderr in the log but no stdout heading. A hang and
    // a program that cannot be found share the "Kritischer Fehler" prefix and differ in the reason
    // after it.
    const std::vector<Case> cases{
        {"esp8266", {}, {"❌ [ESPSCAN] Unbekannter ESP-Chip."}, {}},
        {"fail",
         {},
         {"❌ [ESPSCAN] Hardware-Abfrage fehlgeschlagen! Code: 2",
          "📥 [ESPSCAN] stderr:\nA fatal error occurred: Failed to connect to ESP32: No serial data received.\n"},
         {"📤 [ESPSCAN] stdout:"}},
        {"hang", {}, {"❌ [ESPSCAN] Kritischer Fehler bei Hardware-Erkennung: esptool did not answer within 30 s"}, {}},
        {"d0wd",
         "/nonexistent/esptool",
         {"❌ [ESPSCAN] Kritischer Fehler bei Hardware-Erkennung: program not found: /nonexistent/esptool"},
         {}},
    };
    for (const Case& c : cases) {
        EsptoolStandIn standin(c.mode);
        // Declared after `standin` and therefore destroyed before it, so the two settings of the
        // same variable unwind in reverse order.
        std::optional<ScopedEnv> tool;
        if (c.tool) tool.emplace("KORVELT_ESPTOOL", *c.tool);
        Lines lines;
        const auto start = std::chrono::steady_clock::now();
        // Pacing shortens the real wait but not the message: the hanging case still reports 30 s,
        // yet the call has to return in under 5 s.
        EXPECT_FALSE(HardwareDetector(lines.log(), Pacing(0.01)).detect("/dev/ttyACM0")) << c.mode;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.mode;
        const std::string text = lines.joined();
        for (const auto& e : c.expected) EXPECT_NE(text.find(e), std::string::npos) << c.mode << "\n" << text;
        for (const auto& a : c.absent) EXPECT_EQ(text.find(a), std::string::npos) << c.mode << "\n" << text;
    }
    // Without a logger the detector says nothing and still answers.
    EsptoolStandIn standin("d0wd");
    EXPECT_TRUE(HardwareDetector().detect("/dev/ttyACM0"));
}

TEST(EsptoolLaunch, ProgramFormUnlessTheInterpreterIsAFileAndNoAppImage) {
    ScratchDir dir;
    const std::string python = (dir / "python3").string();
    // An empty file is enough, because the launch only checks that the interpreter is a file and
    // does not run it.
    testing::write_file(python, "");
    struct Case {
        std::optional<std::string> appimage, interpreter;
        std::vector<std::string> words;
    };
    // An empty `APPIMAGE` counts as not set. A filled one wins even over a valid interpreter, and
    // an interpreter path without a file behind it falls back to the plain program.
    for (const Case& c : std::vector<Case>{{std::nullopt, std::nullopt, {"esptool"}},
                                           {"", python, {python, "-m", "esptool"}},
                                           {"/x/Korvelt.AppImage", python, {"esptool"}},
                                           {std::nullopt, "/no/such/python", {"esptool"}}}) {
        ScopedEnv a("APPIMAGE", c.appimage), p("KORVELT_ESPTOOL_PYTHON", c.interpreter), t("KORVELT_ESPTOOL", std::nullopt);
        const EsptoolLaunch launch = esptool_launch();
        EXPECT_EQ(launch.words, c.words);
        EXPECT_EQ(launch.standalone, c.words.size() == 1);
        // The flash command adds ten words to the launch: three options with their values,
        // `write_flash`, `-z`, the address and the image. That makes 1 + 10 = 11 words for the
        // program form and 3 + 10 = 13 for the interpreter form.
        EXPECT_EQ(flash_command(launch, "esp32c3", "/dev/ttyACM0", "0x0", "/c/fw.bin").size(), c.words.size() + 10);
    }
    EXPECT_EQ(command_text(flash_command({{"esptool"}, true}, "esp32", "/dev/ttyUSB0", "0x1000", "/c/fw.bin")),
              "esptool --chip esp32 --port /dev/ttyUSB0 --baud 460800 write_flash -z 0x1000 /c/fw.bin");
    EXPECT_EQ(command_text(flash_command({{"/py", "-m", "esptool"}, false}, "esp32", "/p", "0x0", "/f")),
              "/py -m esptool --chip esp32 --port /p --baud 460800 write_flash -z 0x0 /f");
}

TEST(PortUsage, LsofFieldsAndWhenTheCheckRuns) {
    // Each line of lsof's field output starts with a letter for its meaning: p for the pid, c for
    // the command, u for the user, f for the descriptor. With two holders the later one overwrites
    // the earlier, so 5151 is reported and not 4242.
    const PortUsage two = serial::parse_lsof_fields("p4242\ncminicom\nu1000\nf3\np5151\ncscreen\nu1001\nf5\n");
    EXPECT_TRUE(two.busy);
    EXPECT_EQ(two.process, "screen");
    EXPECT_EQ(two.pid, "5151");
    EXPECT_EQ(two.user, "1001");
    EXPECT_FALSE(serial::parse_lsof_fields("").busy);
    // A command name without a pid line does not make the port busy.
    EXPECT_FALSE(serial::parse_lsof_fields("cminicom\n").busy);

    ScratchDir dir;
    // One device and its answer per line. `/p/ttyACM9` is left out on purpose, for the case of a
    // port nobody holds.
    testing::write_file(dir / "table", "/p/ttyACM0 one\n/p/ttyACM1 two\n/p/ttyACM2 hang\n");
    ScopedEnv lsof("KORVELT_LSOF", STANDIN_DIR + "lsof_standin.sh"), table("KORVELT_TEST_LSOF_TABLE", (dir / "table").string());
    Lines lines;
    const Pacing quick(0.05);
    EXPECT_EQ(get_port_usage("/p/ttyACM0", "Linux", lines.log(), quick).pid, "4242");
    // The system's name is compared without regard to case.
    EXPECT_EQ(get_port_usage("/p/ttyACM1", "linux", lines.log(), quick).process, "screen");
    EXPECT_FALSE(get_port_usage("/p/ttyACM9", "Linux", lines.log(), quick).busy);  // lsof's status 1
    // The table lists this port as held, so a free answer shows that the lsof result plays no part
    // on this system.
    EXPECT_FALSE(get_port_usage("/p/ttyACM0", "Windows", lines.log(), quick).busy);
    EXPECT_FALSE(get_port_usage("/p/ttyACM0", "Darwin", lines.log(), quick).busy);
    // Busy, free and unsupported cases are all silent, so the timeout below is the first message
    // and can be checked as entry 0.
    EXPECT_TRUE(lines.all.empty());
    EXPECT_FALSE(get_port_usage("/p/ttyACM2", "Linux", lines.log(), quick).busy);
    ASSERT_EQ(lines.all.size(), 1u);
    EXPECT_EQ(lines.all[0], "⚠️ [USB] Port usage check failed for /p/ttyACM2: lsof did not answer within 2 s");
    // No lsof at all: free, and nothing said.
    ScopedEnv missing("KORVELT_LSOF", "/nonexistent/lsof");
    EXPECT_FALSE(get_port_usage("/p/ttyACM0", "Linux", lines.log(), quick).busy);
    EXPECT_EQ(lines.all.size(), 1u);
}

TEST(PortUsage, TheRealLsofSeesThisTestHoldingAPort) {
    ScratchDir dir;
    testing::PtyPorts ports(dir.path(), {"ttyACM0"});
    // Needs lsof on the test machine. A missing one reads as a free port without a message, and
    // the test would then fail at `busy`.
    ScopedEnv lsof("KORVELT_LSOF", "lsof");
    Lines lines;
    const PortUsage usage = get_port_usage(ports.path(0), "Linux", lines.log());
    EXPECT_TRUE(usage.busy) << lines.joined();
    // The test process itself holds the port, so the expected pid is its own.
    EXPECT_EQ(usage.pid, std::to_string(getpid()));
}

// Builds a port entry with only the fields a case cares about. The ids are optional, so a port
// without USB ids stays distinct from one whose id is 0.
serial::PortInfo port(std::string device, std::optional<int> vid, std::optional<int> pid, std::string description,
                      std::string manufacturer = "", std::string serial_number = "", std::string hwid = "") {
    serial::PortInfo p;
    p.device = std::move(device);
    p.vid = vid;
    p.pid = pid;
    p.description = std::move(description);
    p.manufacturer = std::move(manufacturer);
    p.serial_number = std::move(serial_number);
    p.hwid = std::move(hwid);
    return p;
}

TEST(UsbScan, TheLinuxFilterTheRecordsAndOtherSystems) {
    // Four of these seven pass on Linux. A port needs a tty-like name and then either a listed
    // vendor or a telling word in its texts. ttyUSB1 and ttyUSB2 share vendor 0403, yet only the
    // second passes, so the vendor id is not what admits it.
    const std::vector<serial::PortInfo> found{
        port("/dev/ttyUSB0", 0x1A86, 0x7523, "USB Serial"),                 // a listed vendor
        port("/dev/ttyACM3", 0x303A, 0x1001, "n/a", "", "A1B2"),           // Espressif, no description
        port("/dev/ttyS0", std::nullopt, std::nullopt, "n/a"),             // no USB
        port("/dev/ttyUSB1", 0x0403, 0x6001, "FTDI FT232R"),               // neither vendor nor word
        port("/dev/ttyUSB2", 0x0403, 0x001A, "CP2102 USB to UART", "Acme", "", "USB VID:PID=0403:001A"),
        port("/dev/cu.usbserial", 0x303A, 0x1001, "Espressif"),           // not named like a tty
        port("/dev/ttyACM4", 0x10C4, 0xEA60, "bridge", "Some Maker"),
    };
    std::vector<std::string> asked;
    // Records every device it is asked about, which lets the test compare the lsof checks with the
    // ports that were kept. Only ttyACM4 is reported busy.
    const UsageCheck usage = [&](const std::string& d) {
        asked.push_back(d);
        PortUsage u;
        if (d == "/dev/ttyACM4") u = {true, "minicom", "4242", "1000"};
        return u;
    };
    Lines lines;
    // The port list goes in as a function, so an error while listing happens inside the scan,
    // where it can be turned into a message.
    const auto linux_records = scan_usb_devices([&] { return found; }, "Linux", usage, lines.log());
    std::vector<std::string> devices;
    for (const auto& r : linux_records) devices.push_back(r.device);
    EXPECT_EQ(devices, (std::vector<std::string>{"/dev/ttyUSB0", "/dev/ttyACM3", "/dev/ttyUSB2", "/dev/ttyACM4"}));
    EXPECT_EQ(asked, devices);  // skipped ports cost no lsof run

    const PortRecord& espressif = linux_records[1];
    // A description of "n/a" counts as none: the name gets a general text while the product stays
    // empty.
    EXPECT_EQ(espressif.name, "USB Serial Device");
    EXPECT_EQ(espressif.product, "");
    EXPECT_EQ(espressif.vendor, "Espressif");
    // The stable id is vendor, product and serial number, the ids as four upper-case hex digits.
    // Without a serial number the hardware text takes its place, and without either the id ends in
    // a bare colon, as for ttyUSB0.
    EXPECT_EQ(espressif.stable_id, "303A:1001:A1B2");
    EXPECT_EQ(linux_records[2].vendor, "Acme");
    EXPECT_EQ(linux_records[2].stable_id, "0403:001A:USB VID:PID=0403:001A");
    EXPECT_EQ(linux_records[3].vendor, "Silicon Labs");  // the table wins over the maker's text
    EXPECT_TRUE(linux_records[3].busy);
    EXPECT_EQ(linux_records[3].busy_pid, "4242");
    EXPECT_EQ(linux_records[0].stable_id, "1A86:7523:");

    for (const char* other : {"Windows", "Darwin"}) {
        const auto records = scan_usb_devices([&] { return found; }, other, [](const std::string&) { return PortUsage{}; },
                                              lines.log());
        // Other systems keep all seven ports in their order, so index 2 is ttyS0. Its missing ids
        // appear as zeros in the stable id.
        ASSERT_EQ(records.size(), found.size()) << other;
        EXPECT_EQ(records[2].vendor, "Unknown");
        EXPECT_EQ(records[2].stable_id, "0000:0000:");
    }
    EXPECT_TRUE(lines.all.empty());

    // An error on the third port keeps the first two and says why once.
    int calls = 0;
    const auto cut = scan_usb_devices(
        [&] { return found; }, "Windows",
        [&](const std::string&) -> PortUsage {
            // The usage check runs once per port, so throwing on the third call leaves exactly two
            // finished records.
            if (++calls == 3) throw std::runtime_error("the bus went away");
            return {};
        },
        lines.log());
    EXPECT_EQ(cut.size(), 2u);
    EXPECT_EQ(lines.all, (std::vector<std::string>{"❌ [USB] Device scan failed: the bus went away"}));
    // A failure of the listing itself gives an empty result, and the exception does not reach the
    // caller.
    EXPECT_TRUE(scan_usb_devices([]() -> std::vector<serial::PortInfo> { throw serial::PortListError("no list"); },
                                 "Linux", usage, lines.log())
                    .empty());
}

TEST(UsbScan, RowTextsAndTheRowsOwnDevice) {
    PortRecord r;
    r.device = "/dev/ttyUSB1";
    r.vid = 0x10C4;
    r.pid = 0xEA60;
    r.vendor = "Silicon Labs";
    r.product = "CP2102";
    EXPECT_EQ(port_row_text(r),
              "🔌 Silicon Labs\n   CP2102\n   USB-Port: /dev/ttyUSB1\n   USB-ID: 10C4:EA60\n   Status: 🟢 AVAILABLE");
    r.busy_process = "minicom";  // a free port never names one
    EXPECT_EQ(port_row_text(r).find("Prozess"), std::string::npos);
    r.busy = true;
    r.busy_pid = "4242";
    EXPECT_NE(port_row_text(r).find("   Status: 🟠 IN USE\n   Prozess: minicom (PID 4242)"), std::string::npos);
    // The pid is still set here, but without a process name the whole process line is dropped.
    r.busy_process.reset();
    EXPECT_TRUE(port_row_text(r).ends_with("   Status: 🟠 IN USE"));

    PortRecord bare;
    bare.device = "COM3";
    // The vendor id is set and the product id is not, so the row shows no USB id. Once both are
    // present, zero is a valid value and prints as 0000:0000.
    bare.vid = 0;
    EXPECT_EQ(port_row_text(bare),
              "🔌 Unknown\n   USB Serial Device\n   USB-Port: COM3\n   USB-ID: Unknown\n   Status: 🟢 AVAILABLE");
    bare.pid = 0;
    bare.manufacturer = "Maker";
    EXPECT_NE(port_row_text(bare).find("🔌 Maker\n"), std::string::npos);
    EXPECT_NE(port_row_text(bare).find("USB-ID: 0000:0000"), std::string::npos);

    std::vector<PortRecord> devices(2);
    // ttyUSB1 is a prefix of ttyUSB10, so this pair checks that each row leads to its own device.
    // The result points into `devices` and is valid only while that vector is unchanged.
    devices[0].device = "/dev/ttyUSB10";
    devices[0].busy = true;
    devices[1].device = "/dev/ttyUSB1";
    EXPECT_EQ(row_device(devices, port_row_text(devices[1])), &devices[1]);
    EXPECT_EQ(row_device(devices, port_row_text(devices[0])), &devices[0]);
    EXPECT_EQ(row_device(devices, "no row"), nullptr);
}

TEST(FlashAddress, FromTheProgramsCatalogueCopy) {
    ScratchDir dir;
    // Only composes the path. Nothing is created, which is why the read below still throws until
    // the test makes the folder and the file.
    const auto catalogue = local_firmware_catalogue(dir.path());
    EXPECT_EQ(catalogue, dir / "firmware_database" / "firmware_database.json");
    EXPECT_THROW(flash_address_from_catalogue(catalogue, "esp32", "fw.bin"), std::exception);  // no file
    std::filesystem::create_directories(catalogue.parent_path());
    testing::write_file(catalogue, R"({"controllers": {"esp32": {"firmwares": [
        {"file": "other.bin", "analysis": {"flash_address": "0x8000"}},
        {"file": "fw.bin", "analysis": {"flash_address": "0x1000"}},
        {"file": "fw.bin", "analysis": {"flash_address": "0x2000"}},
        {"file": "bare.bin"}]}}})");
    // Two entries share this file name and the first one wins, so 0x2000 is not returned. A
    // missing address, file or chip gives no value instead of an exception.
    EXPECT_EQ(flash_address_from_catalogue(catalogue, "esp32", "fw.bin"), "0x1000");
    EXPECT_EQ(flash_address_from_catalogue(catalogue, "esp32", "bare.bin"), std::nullopt);
    EXPECT_EQ(flash_address_from_catalogue(catalogue, "esp32", "missing.bin"), std::nullopt);
    EXPECT_EQ(flash_address_from_catalogue(catalogue, "esp32c3", "fw.bin"), std::nullopt);
    // Without the catalogue's word the image goes where its chip's images start.
    EXPECT_EQ(image_flash_address("0x8000", "esp32"), "0x8000");
    EXPECT_EQ(image_flash_address(std::nullopt, "esp32"), "0x1000");
    EXPECT_EQ(image_flash_address(std::nullopt, "esp32s2"), "0x1000");
    // The addresses are compared as text, so "0x0000" and "0x0" are different expectations
    // although both mean zero.
    EXPECT_EQ(image_flash_address(std::nullopt, "esp32c3"), "0x0000");
    EXPECT_EQ(image_flash_address(std::nullopt, "esp32c61"), "0x0");
    // A readable catalogue without the entry is an ordinary answer, but a malformed one throws.
    // The last case holds 4096, the number behind 0x1000, and fails because the address has to be
    // a string.
    for (const char* broken : {"not json", R"({"controllers": []})", R"({"controllers": {"esp32": {"firmwares": {}}}})",
                               R"({"controllers": {"esp32": {"firmwares": [{"file": "fw.bin", "analysis": {"flash_address": 4096}}]}}})"}) {
        testing::write_file(catalogue, broken);
        EXPECT_THROW(flash_address_from_catalogue(catalogue, "esp32", "fw.bin"), std::exception) << broken;
    }
}

TEST(RestartOfferPlace, CentredAcrossTheTopAndLeftOfANarrowWindow) {
    // The window is 520 wide: (1550 - 520) / 2 = 515, plus the parent's x of 100, gives 615. The
    // top sits 25 below the parent's y. An odd width of 1551 rounds down to the same place.
    EXPECT_EQ(restart_window_geometry(100, 50, 1550), "520x320+615+75");
    EXPECT_EQ(restart_window_geometry(100, 50, 1551), "520x320+615+75");
    // (400 - 520) / 2 = -60, which Tk writes as "+-60": an offset from the left edge that lies
    // outside it.
    EXPECT_EQ(restart_window_geometry(0, 0, 400), "520x320+-60+25");
}

TEST(PortSelectorPlace, CentredWithFloorDivision) {
    EXPECT_EQ(port_selector_geometry(100, 50, 1550, 1020), "650x420+550+350");
    // The case that tells floor from truncation: 531 - 650 = -119, halved and floored is -60, so x
    // is 100 - 60 = 40. C++'s own integer division would give -59 and x = 41. The height leaves 1,
    // which halves to 0.
    EXPECT_EQ(port_selector_geometry(100, 50, 531, 421), "650x420+40+50");
    EXPECT_EQ(port_selector_geometry(0, 0, 400, 300), "650x420+-125+-60");
}

TEST(Installer, MadeFromAFolder) {
    ScratchDir dir;
    testing::write_file(dir / "blocker", "");
    // Construction has to succeed even when the home folder is unusable.
    ScopedEnv home("HOME", (dir / "blocker").string());  // no folder can be made under a file
    HardwareInstaller installer(dir.path());
    EXPECT_FALSE(installer.has_app());
    EXPECT_EQ(installer.base_dir, dir.path());
    EXPECT_EQ(installer.boot_py_path, dir / "boot.py");
    EXPECT_EQ(installer.main_path, dir / "main.mpy");
    EXPECT_EQ(installer.effects_path, dir / "hardware_effects.mpy");
    EXPECT_EQ(installer.preset_manager_path, dir / "preset_manager.mpy");
    EXPECT_EQ(installer.controller_profiles_path, dir / "controller_profiles.json");
    EXPECT_FALSE(installer.success);
    EXPECT_FALSE(installer.repair_mode);
    EXPECT_FALSE(installer.selected_port);

    // An empty network name still marks the WiFi data as ready, and the key is kept unchanged.
    installer.receive_wifi("", "hunter2");
    EXPECT_TRUE(installer.wifi_ready);
    EXPECT_EQ(installer.wifi_key, "hunter2");
}

TEST(Installer, NamesTheSystem) {
    ScratchDir dir;
    HardwareInstaller installer(dir.path());
    // Points the marker-file lookup at the scratch folder, so the result does not depend on the
    // machine running the test.
    installer.etc_root = dir.path();
    installer.os_name = "LINUX";
    EXPECT_EQ(installer.detect_linux_distro(), "Linux (Generic)");
    testing::write_file(dir / "debian_version", "12.8");
    EXPECT_EQ(installer.detect_linux_distro(), "Linux (Debian/Ubuntu)");
    // The Debian marker is still there, so this also fixes the order: Arch wins when both files
    // exist. An empty file is enough.
    testing::write_file(dir / "arch-release", "");
    EXPECT_EQ(installer.detect_linux_distro(), "Linux (Arch Linux 🐧)");
    // Both marker files remain, but outside Linux they are ignored and the system's name comes
    // back as it is.
    installer.os_name = "Windows";
    EXPECT_EQ(installer.detect_linux_distro(), "Windows");
}

TEST(Installer, TheBoardFileFolder) {
    EXPECT_EQ(installer_base_dir("/opt/k/korvelt", false, "/studio"), "/studio");
    EXPECT_EQ(installer_base_dir("/opt/k/korvelt", true, "/studio"), "/opt/k");
    // A program inside an AppImage mount uses its own folder even with the flag false, where the
    // first case falls back to the given studio folder.
    EXPECT_EQ(installer_base_dir("/tmp/.mount_KorXY/usr/bin/korvelt", false, "/studio"), "/tmp/.mount_KorXY/usr/bin");
}

}  // namespace
}  // namespace korvelt
