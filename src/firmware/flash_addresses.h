#pragma once
// Where on the flash each ESP32 variant's MicroPython image starts.

#include <optional>
#include <string>

namespace korvelt {

// The offset text ("0x1000") for an MCU id as esptool's --chip names it; nothing for a chip
// the table lacks.
std::optional<std::string> flash_address_for_chip(const std::string& mcu_id);

}  // namespace korvelt
