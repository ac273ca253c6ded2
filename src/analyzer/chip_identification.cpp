/*
 * Runs two esptool commands on a port and picks the chip and flash facts out of their printed text
 * with regular expressions. analyze_esptool joins the two streams of a run into one text,
 * parse_identification searches those texts, and to_json puts the facts next to the raw runs. A
 * fact that is not found stays empty and becomes null in the report. Success depends on the exit
 * statuses alone, so facts can be present in a failed identification and missing in a successful
 * one.
 */
#include "analyzer/chip_identification.h"

#include <algorithm>

#include "analyzer/report_values.h"
#include "firmware/esptool_launch.h"
#include "util/ascii.h"
#include "util/convert.h"
#include "util/regex.h"

namespace korvelt::analyzer {

namespace {

// An empty match becomes a missing fact, so the report shows null for it and not "".
std::optional<std::string> upper_when_found(std::optional<std::string> text) {
    if (!text || text->empty()) return std::nullopt;
    return ascii_upper(*text);
}

Json run_json(const CompletedProcess& run) {
    return Json{{"returncode", run.returncode}, {"stdout", run.stdout_text}, {"stderr", run.stderr_text}};
}

// The line break keeps the last line of standard output apart from the first of standard error, so
// a pattern that takes the rest of a line stops there.
std::string combined(const CompletedProcess& run) { return run.stdout_text + "\n" + run.stderr_text; }

}  // namespace

Json ParsedFacts::to_json() const {
    return Json{{"chip_name", text_or_null(chip_name)},
                {"revision", text_or_null(revision)},
                {"mac", text_or_null(mac)},
                {"flash_size", text_or_null(flash_size)},
                {"flash_manufacturer", text_or_null(flash_manufacturer)},
                {"flash_device", text_or_null(flash_device)}};
}

Json Identification::to_json() const {
    return Json{{"success", success},
                {"parsed", parsed.to_json()},
                {"chip_id_output", chip_id_output},
                {"flash_id_output", flash_id_output},
                {"raw", Json{{"chip-id", run_json(chip_id_run)}, {"flash_id", run_json(flash_id_run)}}}};
}

std::optional<std::string> first_match(std::string_view text, const std::vector<std::string>& patterns) {
    for (const std::string& pattern : patterns) {
        // The order of the patterns decides, not the place in the text: with both "Revision: 1.0"
        // and a later "revision v0.2", the first revision pattern wins and gives "0.2".
        if (auto group = regex_first_group(pattern, text, REGEX_CASELESS | REGEX_MULTILINE)) return py_strip(*group);
    }
    return std::nullopt;
}

ParsedFacts parse_identification(std::string_view chip_id_text, std::string_view flash_id_text) {
    ParsedFacts facts;
    // Takes the rest of the line, so "Chip type: ESP32-S3 (revision v0.2)" keeps the bracketed
    // part. Controller matching therefore looks for the "mcu" requirement within this text.
    facts.chip_name = first_match(chip_id_text, {R"(Chip type:\s+(.+))"});
    facts.revision = first_match(chip_id_text, {R"(revision\s+v([0-9.]+))", R"(Revision:\s*([0-9.]+))"});
    // 17 characters are six pairs of digits and five colons; lower-case digits match too, because
    // first_match ignores case.
    facts.mac = upper_when_found(first_match(chip_id_text, {R"(MAC:\s*([0-9A-F:]{17}))"}));
    facts.flash_size = first_match(flash_id_text, {R"(Detected flash size:\s*([0-9A-Za-z]+))"});
    facts.flash_manufacturer = upper_when_found(first_match(flash_id_text, {R"(Manufacturer:\s*([0-9A-Fa-f]+))"}));
    facts.flash_device = upper_when_found(first_match(flash_id_text, {R"(Device:\s*([0-9A-Fa-f]+))"}));
    return facts;
}

Identification analyze_esptool(const std::string& port, double analyzer_timeout) {
    const EsptoolLaunch esptool = esptool_found_first();
    // A floor, not a cap: 15 becomes 20 and 60 stays 60. It applies to each command separately, so
    // 15 allows up to 40 seconds for the two.
    const double limit = std::max(analyzer_timeout, 20.0);
    Identification result;
    result.chip_id_run = run_command(esptool_command(esptool, {"--port", port, "chip-id"}), limit);
    result.flash_id_run = run_command(esptool_command(esptool, {"--port", port, "flash-id"}), limit);
    result.chip_id_output = combined(result.chip_id_run);
    result.flash_id_output = combined(result.flash_id_run);
    result.parsed = parse_identification(result.chip_id_output, result.flash_id_output);
    result.success = result.chip_id_run.returncode == 0 && result.flash_id_run.returncode == 0;
    return result;
}

}  // namespace korvelt::analyzer
