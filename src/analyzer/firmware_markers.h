#pragma once
// Which firmware the board carries, told by known byte strings near the start of its
// application partition ("app0").

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analyzer/flash_reading.h"
#include "util/json.h"

namespace korvelt::analyzer {

// Each family with at least one marker found, and its markers found, in table order.
using MarkerHits = std::vector<std::pair<std::string, std::vector<std::string>>>;

struct FirmwareDetection {
    std::optional<std::string> name;  // "WLED", "Korvelt" or "ESPHome"
    std::optional<MarkerHits> hits;   // nothing when no image bytes were examined

    // "markers" is [] when nothing was read and the hits object once an image was searched.
    Json to_json() const;
};

// Reads min(size, 256 KiB) from the first partition labelled "app0" (any case) and names
// the family of the highest precedence found: WLED, then Korvelt, then ESPHome.
using FlashReader = std::function<std::optional<std::string>(std::uint64_t offset, std::uint64_t size)>;
FirmwareDetection detect_firmware(const std::vector<PartitionEntry>& partitions, const FlashReader& read);

}  // namespace korvelt::analyzer
