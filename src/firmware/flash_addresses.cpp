/*
 * Looks up the flash offset for a chip id in a fixed table built on first use. The match is exact:
 * "esp32s3" gives "0x0000", while "ESP32-S3" gives nothing.
 */
#include "firmware/flash_addresses.h"

#include <map>

namespace korvelt {

std::optional<std::string> flash_address_for_chip(const std::string& mcu_id) {
    static const std::map<std::string, std::string> FLASH_ADDRESSES = {
        {"esp32", "0x1000"},   {"esp32c2", "0x0000"}, {"esp32c3", "0x0000"},
        {"esp32c5", "0x2000"}, {"esp32c6", "0x0000"}, {"esp32h2", "0x0000"},
        {"esp32p4", "0x2000"}, {"esp32s2", "0x1000"}, {"esp32s3", "0x0000"},
    };
    const auto it = FLASH_ADDRESSES.find(mcu_id);
    if (it == FLASH_ADDRESSES.end()) return std::nullopt;
    return it->second;
}

}  // namespace korvelt
