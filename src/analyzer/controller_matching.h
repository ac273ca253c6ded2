#pragma once
// Which controller profile describes the board: every requirement a profile states must
// hold (a veto otherwise), the points of those that hold make its score, and only a score
// strictly above all others names a profile. Nothing is guessed.

#include <string>
#include <vector>

#include "analyzer/chip_identification.h"
#include "analyzer/port_facts.h"
#include "util/json.h"

namespace korvelt::analyzer {

struct Candidate {
    std::string key;
    Json display_name;  // the profile's own member as it stands, else the key
    int score = 0;
    std::vector<std::string> reasons;  // "usb-vid", "usb-pid", "mcu", ...
    Json mapping;                      // extract_mapping of the profile

    Json to_json() const;
};

struct ControllerResult {
    // "profiles_unavailable", "profiles_empty", "unknown", "ambiguous" or "matched".
    std::string status;
    std::vector<Candidate> candidates;  // the ten best for "ambiguous" and "matched"

    // The first candidate when matched; for the others null, 0.0 and empty values.
    Json to_json() const;
};

// `profiles` is the loaded document, or nothing when none could be loaded.
ControllerResult match_controller(const std::optional<Json>& profiles, const ParsedFacts& parsed,
                                  const PortEntry& usb);

// The profile's hardware.channel_mapping with labels trimmed and upper-cased, those not
// starting with "L" left out; null when nothing is left or there is no such object.
Json extract_mapping(const Json& profile);

// Lower case with everything but a-z and 0-9 removed; null gives "".
std::string normalize(const Json& value);

}  // namespace korvelt::analyzer
