/*
 * Names the firmware by searching the start of the "app0" partition for known texts. The partition
 * list gives the offset, the caller's reader fetches the bytes, and a fixed table of families is
 * tried in order against them. The result keeps two facts apart: which family won, and which
 * markers were seen, the latter being unset when there was nothing to search.
 */
#include "analyzer/firmware_markers.h"

#include <algorithm>

#include "util/ascii.h"

namespace korvelt::analyzer {

namespace {

// `key` labels the family in the report's markers, `name` is what the detection reports, and
// `markers` are matched byte for byte, case included.
struct Family {
    const char* key;
    const char* name;
    std::vector<std::string> markers;
};

// In order of precedence.
const std::vector<Family>& families() {
    static const std::vector<Family> table = {
        {"wled", "WLED", {"WLED", "wled/", "/json/info", "/json/cfg"}},
        {"korvelt", "Korvelt", {"Korvelt", "hardware_effects", "preset_manager"}},
        {"esphome", "ESPHome", {"ESPHome", "esphome"}},
    };
    return table;
}

constexpr std::uint64_t PROBE_LIMIT = 262144;

}  // namespace

Json FirmwareDetection::to_json() const {
    Json markers = Json::array();
    if (hits) {
        markers = Json::object();
        for (const auto& [key, found] : *hits) markers[key] = found;
    }
    return Json{{"status", name ? "detected" : "unknown"},
                {"name", name ? Json(*name) : Json(nullptr)},
                {"version", nullptr},
                {"markers", markers},
                {"source", "flash"}};
}

FirmwareDetection detect_firmware(const std::vector<PartitionEntry>& partitions, const FlashReader& read) {
    FirmwareDetection detection;
    const auto app = std::find_if(partitions.begin(), partitions.end(),
                                  [](const PartitionEntry& p) { return ascii_lower(p.label) == "app0"; });
    if (app == partitions.end()) return detection;
    const std::optional<std::string> image = read(app->offset, std::min<std::uint64_t>(app->size, PROBE_LIMIT));
    // Returning before `hits` is set marks the image as not examined, which differs from examined
    // without a match.
    if (!image || image->empty()) return detection;

    // The table is in order of precedence: the first family found names the firmware.
    detection.hits.emplace();
    for (const Family& family : families()) {
        std::vector<std::string> found;
        for (const std::string& marker : family.markers)
            if (image->find(marker) != std::string::npos) found.push_back(marker);
        if (found.empty()) continue;
        // Later families are still searched, but cannot replace the name: an image holding "WLED"
        // and "esphome" is named WLED and lists hits for both.
        if (!detection.name) detection.name = family.name;
        detection.hits->emplace_back(family.key, std::move(found));
    }
    return detection;
}

}  // namespace korvelt::analyzer
