/*
 * Finds the flash offset for a firmware image and builds the esptool arguments that write it. The
 * offset comes from the catalogue when it names one, otherwise from the chip's default, and then
 * goes into the command as text. Catalogue levels that are absent count as empty, while levels of
 * the wrong type throw.
 */
#include "installer/flash_command.h"

#include <stdexcept>

#include "firmware/firmware_database.h"
#include "firmware/flash_addresses.h"

namespace korvelt {

namespace {

// The member `key` of an object (`fallback` when absent); anything but an object throws.
Json member_or(const Json& object, const char* key, const Json& fallback) {
    if (!object.is_object()) throw std::runtime_error(std::string("the catalogue's \"") + key + "\" holder is no object");
    const auto it = object.find(key);
    // The result is a copy, so calls can be nested on temporaries. A member that is present but
    // null comes back as null, not as the fallback.
    return it == object.end() ? fallback : *it;
}

}  // namespace

std::filesystem::path local_firmware_catalogue(const std::filesystem::path& base_dir) {
    return base_dir / "firmware_database" / "firmware_database.json";
}

std::optional<std::string> flash_address_from_catalogue(const std::filesystem::path& catalogue, const std::string& chip,
                                         const std::string& image_file) {
    const Json no_object = Json::object();
    const Json document = read_firmware_database(catalogue);
    // A catalogue without "controllers" or without this chip gives an empty object here, then an
    // empty list, and so ends in nullopt without an error.
    const Json entry = member_or(member_or(document, "controllers", no_object), chip.c_str(), no_object);
    const Json firmwares = member_or(entry, "firmwares", Json::array());
    if (!firmwares.is_array()) throw std::runtime_error("the catalogue's \"firmwares\" is no list");
    for (const Json& firmware : firmwares) {
        const Json file = member_or(firmware, "file", Json());
        // An entry with no "file" reads as null and is passed over like one for another image.
        if (!file.is_string() || file.get<std::string>() != image_file) continue;
        const Json address = member_or(member_or(firmware, "analysis", no_object), "flash_address", Json());
        // The first matching entry settles the search: if it has no address, later entries for the
        // same image are not consulted.
        if (address.is_null()) return std::nullopt;
        if (!address.is_string()) throw std::runtime_error("the catalogue's \"flash_address\" is no text");
        return address.get<std::string>();
    }
    return std::nullopt;
}

std::vector<std::string> flash_command(const EsptoolLaunch& launch, const std::string& chip, const std::string& port,
                                       const std::string& address, const std::string& image) {
    // Each option and value is its own list element, and the address must come directly before the
    // image, since write_flash reads them as a pair.
    return esptool_command(launch,
                           {"--chip", chip, "--port", port, "--baud", "460800", "write_flash", "-z", address, image});
}

std::string image_flash_address(const std::optional<std::string>& from_catalogue, const std::string& chip) {
    // 0x0 would not boot an ESP32, whose images start behind its second-stage loader.
    if (from_catalogue) return *from_catalogue;
    return flash_address_for_chip(chip).value_or("0x0");
}

}  // namespace korvelt
