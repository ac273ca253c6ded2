#pragma once
// What the USB installation asks of the firmware catalogue, through a narrow interface so
// the installation does not depend on how the catalogue is reached.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "util/json.h"

namespace korvelt {

// Where the catalogue's lines go (callable from the GUI thread).
using FirmwareLog = std::function<void(const std::string& line)>;

// The online firmware catalogue, the user's choice of an image and its download.
class FirmwareSource {
public:
    virtual ~FirmwareSource() = default;
    // The catalogue's entry for the chip (its "controllers" member), or nothing.
    virtual std::optional<Json> get_online_firmware(const std::string& chip) = 0;
    // The firmware entry the user chose in a window of its own, or nothing.
    virtual std::optional<Json> open_firmware_selector(const Json& controller) = 0;
    // The downloaded image's path for the chip `mcu` (an image of one name may differ from
    // chip to chip), or nothing. Errors may be thrown.
    virtual std::optional<std::filesystem::path> download_firmware(const Json& firmware, const std::string& mcu) = 0;
    // The folder the downloads land in (one sub-folder per chip); only images in it are flashed.
    virtual std::filesystem::path cache_folder() const = 0;
};

}  // namespace korvelt
