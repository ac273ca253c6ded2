#include "support/esptool_scenario.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/tk_fixture.h"
#include "util/convert.h"

namespace korvelt::testing {

namespace fs = std::filesystem;

const char* const S3_CHIP_ID_TEXT =
    "esptool v5.0.0\n"
    "Connected to ESP32-S3 on /dev/ttyACM0:\n"
    "Chip type:          ESP32-S3 (QFN56) (revision v0.2)\n"
    "Features:           Wi-Fi, BT 5 (LE), Dual Core + LP Core, 240MHz, Embedded PSRAM 8MB (AP_3v3)\n"
    "Crystal frequency:  40MHz\n"
    "MAC:                f4:12:fa:01:02:03\n"
    "\n"
    "Stub flasher running.\n"
    "\n"
    "Warning: ESP32-S3 has no chip ID. Reading MAC address instead.\n"
    "MAC:                f4:12:fa:01:02:03\n"
    "\n"
    "Hard resetting via RTS pin...\n";

// The 16MB here is the flash; the 8MB in the chip text is PSRAM, so a mix-up of the two shows.
const char* const S3_FLASH_ID_TEXT =
    "esptool v5.0.0\n"
    "Connected to ESP32-S3 on /dev/ttyACM0:\n"
    "Chip type:          ESP32-S3 (QFN56) (revision v0.2)\n"
    "\n"
    "Stub flasher running.\n"
    "\n"
    "Flash Memory Information:\n"
    "=========================\n"
    "Manufacturer: c8\n"
    "Device: 4018\n"
    "Detected flash size: 16MB\n"
    "Flash type set in eFuse: quad (4 data lines)\n"
    "Flash voltage set by eFuse: 3.3V\n"
    "\n"
    "Hard resetting via RTS pin...\n";

EsptoolScenario::EsptoolScenario(const fs::path& folder) : folder_(folder), log_(folder / "esptool.log") {
    fs::create_directories(folder_);
    const std::pair<const char*, std::optional<std::string>> values[] = {
        {"KORVELT_ESPTOOL", std::string(KORVELT_SOURCE_DIR) + "/tests/peers/esptool_standin.sh"},
        {"KORVELT_ESPTOOL_PYTHON", std::nullopt},
        {"KORVELT_TEST_ESPTOOL_SCENARIO", folder_.string()},
        {"KORVELT_TEST_ESPTOOL_LOG", log_.string()},
    };
    // settings_ owns the ScopedEnv objects, so they live on after the constructor returns.
    for (const auto& [name, value] : values) settings_.push_back(std::make_unique<ScopedEnv>(name, value));
}

void EsptoolScenario::answer(const std::string& command, const std::string& out, const std::string& err, int status,
                             double delay) {
    write_file(folder_ / (command + ".out"), out);
    write_file(folder_ / (command + ".err"), err);
    write_file(folder_ / (command + ".status"), std::to_string(status));
    if (delay > 0) write_file(folder_ / (command + ".delay"), number_text(delay));
}

void EsptoolScenario::flash(const std::string& offset, const std::string& bytes) {
    write_file(folder_ / ("read-flash-" + offset + ".bin"), bytes);
    // An existing status stays, so a failure set earlier with answer("read-flash", ...) survives,
    // and several offsets share one status.
    if (!fs::exists(folder_ / "read-flash.status")) write_file(folder_ / "read-flash.status", "0");
}

// One log line is one run with tab-separated words: "a\t\tb" gives three, the middle one empty. A
// missing log gives no runs.
std::vector<std::vector<std::string>> EsptoolScenario::calls() const {
    std::vector<std::vector<std::string>> runs;
    std::ifstream in(log_);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> words;
        std::istringstream fields(line);
        for (std::string word; std::getline(fields, word, '\t');) words.push_back(word);
        runs.push_back(words);
    }
    return runs;
}

std::optional<int> EsptoolScenario::pid(const std::string& command) const {
    std::ifstream in(folder_ / (command + ".pid"));
    int value = 0;
    if (in >> value) return value;
    return std::nullopt;
}

std::string partition_slot(const std::string& label, int type, int subtype, std::uint32_t offset, std::uint32_t size) {
    std::string slot("\xAA\x50", 2);
    slot += static_cast<char>(type);
    slot += static_cast<char>(subtype);
    // Least significant byte first: an offset of 0x9000 becomes 00 90 00 00.
    for (std::uint32_t value : {offset, size})
        for (int i = 0; i < 4; ++i) slot += static_cast<char>((value >> (8 * i)) & 0xFF);
    // Longer labels are cut and shorter ones padded with zero bytes; "nvs" gets 13 of them, while
    // a label of 16 characters has no terminator.
    std::string field = label.substr(0, 16);
    field.resize(16, '\0');
    slot += field;
    slot += std::string(4, '\0');
    return slot;
}

// Erased flash reads as all ones, hence 0xFF.
std::string erased_slot() { return std::string(32, '\xFF'); }

}  // namespace korvelt::testing
