#pragma once
// Finds out which ESP chip answers on a serial port, from esptool's chip-id output.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "installer/installer_log.h"
#include "util/pacing.h"

namespace korvelt {

struct ChipKind {
    std::string chip;  // esptool's name: "esp32c3", "esp32", ...
    std::string name;  // shown to the user: "ESP32-C3", "ESP32-D0WD", ...
    bool operator==(const ChipKind&) const = default;
};

struct ChipRecord {
    std::string chip;
    std::string name;
    std::optional<std::string> mac;  // "24:0A:C4:12:AB:CD"
    std::string port;
    std::string raw_output;  // standard output, "\n", standard error
};

// The first row of the chip table that the lower-cased output names (the table's order
// decides, not the place in the text); nothing for a chip that is no ESP32.
std::optional<ChipKind> normalize_chip(std::string_view output);
// The first "MAC:" address of the output, upper-cased.
std::optional<std::string> extract_mac(std::string_view output);

class HardwareDetector {
public:
    // esptool gets this long to answer before it is stopped.
    static constexpr double CHIP_ID_LIMIT_SECONDS = 30;

    explicit HardwareDetector(InstallerLog logger = {}, Pacing pacing = Pacing());

    void log(const std::string& message) const;
    // esptool's chip-id command for the port, in the launch form the settings choose.
    std::vector<std::string> get_esptool_command(const std::string& port) const;
    // Runs chip-id and reads its output; nothing on every failure (each logged).
    std::optional<ChipRecord> detect(const std::string& port) const;

private:
    InstallerLog logger_;
    Pacing pacing_;
};

}  // namespace korvelt
