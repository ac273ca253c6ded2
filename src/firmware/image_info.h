#pragma once
// What esptool's image-info reports about a firmware image file, run and read. Both only
// read; the image's write address comes from FLASH_ADDRESSES, not from here.

#include <filesystem>
#include <string>
#include <string_view>

#include "util/json.h"

namespace korvelt {

struct ImageInspection {
    bool success = false;
    // Standard output after exit status 0; otherwise standard error, or why esptool could
    // not be run. Line ends are "\n"; bytes that are no UTF-8 read as U+FFFD.
    std::string output;
};

// Runs "<esptool> image-info <path>" (esptool_launch) with no time limit. Never throws.
ImageInspection inspect_with_esptool(const std::filesystem::path& path);

// The image analysis block: the header fields found, "segments" and "segment_count"
// always, "image_flash_layout" when there is a segment, then the trailer fields found.
// Offsets are those inside the image file.
Json parse_esptool_output(std::string_view output);

}  // namespace korvelt
