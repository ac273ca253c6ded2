/*
 * Derives the number of LEDC channels from the chip name in two steps: the name is reduced to a
 * family, and the family is looked up in a table. A name without a known family leaves both values
 * empty, which the report shows as "unknown" with its yes/no answers false.
 */
#include "analyzer/pwm_capability.h"

#include "analyzer/report_values.h"
#include "util/ascii.h"

namespace korvelt::analyzer {

// The names must be spelled exactly as get_esp_family returns them; a family added to only one of
// the two gets no channel count.
const std::vector<std::pair<std::string, int>> PWM_CHANNELS = {
    {"ESP32", 16}, {"ESP32-S2", 8}, {"ESP32-S3", 8}, {"ESP32-C3", 6}, {"ESP32-C6", 6}, {"ESP32-H2", 6},
};

std::optional<std::string> get_esp_family(const std::optional<std::string>& chip_name) {
    if (!chip_name || chip_name->empty()) return std::nullopt;
    const std::string name = ascii_upper(*chip_name);
    // The longer names go first because each contains "ESP32": "esp32-s3" would otherwise end up
    // with 16 channels instead of 8.
    for (const char* family : {"ESP32-S3", "ESP32-S2", "ESP32-C6", "ESP32-C3", "ESP32-H2"})
        if (name.find(family) != std::string::npos) return family;
    if (name.find("ESP32") != std::string::npos) return "ESP32";
    return std::nullopt;
}

Json PwmCapability::to_json() const {
    return Json{{"status", ledc_channels ? "known" : "unknown"},
                {"family", text_or_null(family)},
                {"pwm_available", ledc_channels && *ledc_channels != 0},
                {"ledc_channels", ledc_channels ? Json(*ledc_channels) : Json(nullptr)},
                {"supports_at_least_5_channels", ledc_channels && *ledc_channels >= 5},
                {"note", "SoC capability only; not the PCB pinout."}};
}

PwmCapability analyze_pwm(const std::optional<std::string>& chip_name) {
    PwmCapability capability;
    capability.family = get_esp_family(chip_name);
    if (!capability.family) return capability;
    for (const auto& [family, channels] : PWM_CHANNELS)
        if (family == *capability.family) capability.ledc_channels = channels;
    return capability;
}

}  // namespace korvelt::analyzer
