#pragma once
// How many LED PWM (LEDC) channels the chip family offers: a fact of the chip, not of how
// the board is wired.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "util/json.h"

namespace korvelt::analyzer {

// Family name and its LEDC channel count.
extern const std::vector<std::pair<std::string, int>> PWM_CHANNELS;

// "ESP32-S3", "-S2", "-C6", "-C3", "-H2" found in the upper-cased name, tested in that
// order, else "ESP32" for any name holding it; nothing otherwise.
std::optional<std::string> get_esp_family(const std::optional<std::string>& chip_name);

struct PwmCapability {
    std::optional<std::string> family;
    std::optional<int> ledc_channels;

    Json to_json() const;
};

PwmCapability analyze_pwm(const std::optional<std::string>& chip_name);

}  // namespace korvelt::analyzer
