#pragma once
// The pieces of the flashing step: the image's write offset from the program's own copy of
// the firmware catalogue, and esptool's write_flash command.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "firmware/esptool_launch.h"

namespace korvelt {

// The program folder's catalogue copy.
std::filesystem::path local_firmware_catalogue(const std::filesystem::path& base_dir);

// "analysis"/"flash_address" of the first firmware entry of `chip` whose "file" is
// `image_file`; nothing when no entry says. Throws for a missing, unreadable or malformed file.
std::optional<std::string> flash_address_from_catalogue(const std::filesystem::path& catalogue, const std::string& chip,
                                         const std::string& image_file);

// esptool --chip C --port P --baud 460800 write_flash -z ADDRESS IMAGE, in the launch form.
// The catalogue's address, else where the chip's images start, else "0x0".
std::string image_flash_address(const std::optional<std::string>& from_catalogue, const std::string& chip);

std::vector<std::string> flash_command(const EsptoolLaunch& launch, const std::string& chip, const std::string& port,
                                       const std::string& address, const std::string& image);

}  // namespace korvelt
