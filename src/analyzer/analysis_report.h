#pragma once
// The parts of the analysis report that the probes do not make themselves: where the
// channel mapping comes from, how a profile's mapping compares with the board's own, the
// report's time stamp and the report file.

#include <ctime>
#include <filesystem>
#include <string>

#include "analyzer/wled_probe.h"
#include "util/json.h"

namespace korvelt::analyzer {

// "L1", "L2", ... over the WLED result's LED pins when the board answered with at least
// one; null otherwise.
Json wled_pin_mapping(const WledResult& wled);

// From the matched profile's mapping when it has one, else from the WLED pins, else
// unknown.
Json channel_mapping(const Json& profile_mapping, const Json& wled_mapping);

// Compared only when both are non-empty objects: channel by channel in plain character
// order (L1, L10, L2), logging the outcome and each difference.
Json compare_mappings(const Json& profile_mapping, const Json& detected_mapping);

// Local time with its offset, "2026-12-27T14:03:09+01:00".
std::string report_timestamp(std::time_t moment);

// The report, indented by four, through the safe file writer; logs where it went or why
// it could not be written. Never fails.
void write_report(const std::filesystem::path& path, const Json& report);

}  // namespace korvelt::analyzer
