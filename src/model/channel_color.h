#pragma once
// A display colour suggested by a channel's name ("Blau", "Royal Blue", "Warmweiß").

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvelt {

struct NameColorRow {
    std::vector<std::string_view> keywords;  // lower case, tried in order
    std::string_view color;                  // "#RRGGBB"
};

// Searched in order; the first row whose keyword occurs in the name wins, so "warm white"
// comes before "white".
extern const std::vector<NameColorRow> NAME_COLOR_MAP;

// The colour of the first keyword contained in the lower-cased, trimmed name (plain
// containment: "Protein Skimmer" contains "rot"); nothing when no keyword occurs.
std::optional<std::string> color_for_name(std::string_view name);

// Unicode lower case for Latin (Basic, Latin-1, Extended-A, capital sharp s), Greek and
// Cyrillic capitals; other characters and invalid bytes are kept.
std::string lower_case(std::string_view text);

}  // namespace korvelt
