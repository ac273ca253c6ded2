#pragma once
// Which ESP32 and which flash chip sit on the port, from esptool's read-only "chip-id" and
// "flash-id" and the facts their printed text carries.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analyzer/command_runner.h"
#include "util/json.h"

namespace korvelt::analyzer {

struct ParsedFacts {
    std::optional<std::string> chip_name, revision, mac;
    std::optional<std::string> flash_size, flash_manufacturer, flash_device;

    Json to_json() const;
};

struct Identification {
    bool success = false;  // both commands ended with status 0
    ParsedFacts parsed;
    std::string chip_id_output;  // standard output, "\n", standard error
    std::string flash_id_output;
    CompletedProcess chip_id_run, flash_id_run;

    Json to_json() const;
};

// Group 1 of the first pattern that matches anywhere in the text (letter case ignored,
// "\s" taking line breaks, "." not), trimmed; nothing when none matches. Later patterns
// are fallbacks, tried only when the earlier ones find nothing.
std::optional<std::string> first_match(std::string_view text, const std::vector<std::string>& patterns);

// The six facts from the two combined texts; the MAC and the flash ids upper-cased.
ParsedFacts parse_identification(std::string_view chip_id_text, std::string_view flash_id_text);

// Runs "chip-id" and then "flash-id" on the port, each for max(analyzer_timeout, 20) s; the
// second runs whatever the first one's status. A start failure or a time-out passes to
// the caller.
Identification analyze_esptool(const std::string& port, double analyzer_timeout);

}  // namespace korvelt::analyzer
