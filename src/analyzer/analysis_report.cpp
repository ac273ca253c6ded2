/*
 * Turns what the probes found into the mapping parts of the analysis report, and stamps and stores
 * the report. The WLED pins become a channel object or null, and channel_mapping relies on that
 * null to fall through to "unknown". The comparison is separate from that choice: it sets two
 * mappings side by side and returns a status with the differences. The functions share no state.
 */
#include "analyzer/analysis_report.h"

#include <set>

#include "analyzer/command_runner.h"
#include "util/convert.h"
#include "util/json_text.h"
#include "util/safe_file.h"

namespace korvelt::analyzer {

namespace {

bool non_empty_object(const Json& value) { return value.is_object() && !value.empty(); }

}  // namespace

Json wled_pin_mapping(const WledResult& wled) {
    if (!wled.reachable || !wled.led_pins.is_array() || wled.led_pins.empty()) return nullptr;
    Json mapping = Json::object();
    int channel = 0;
    // The number comes from the pin's place in the array, counted from 1: pins [16, 17] give L1 =
    // 16 and L2 = 17.
    for (const Json& pin : wled.led_pins) mapping["L" + std::to_string(++channel)] = pin;
    return mapping;
}

Json channel_mapping(const Json& profile_mapping, const Json& wled_mapping) {
    // An empty profile mapping counts as none, so the WLED pins get their turn.
    if (truthy(profile_mapping))
        return Json{{"status", "available"}, {"source", "controller_profiles.json"}, {"mapping", profile_mapping}};
    if (!wled_mapping.is_null())
        return Json{{"status", "available"}, {"source", "wled_api"}, {"mapping", wled_mapping}};
    return Json{{"status", "unknown"}, {"source", nullptr}, {"mapping", nullptr}};
}

Json compare_mappings(const Json& profile_mapping, const Json& detected_mapping) {
    Json comparison = Json{{"status", "not_available"},
                           {"profile_mapping", profile_mapping},
                           {"detected_mapping", detected_mapping},
                           {"differences", Json::array()}};
    if (!non_empty_object(profile_mapping) || !non_empty_object(detected_mapping)) return comparison;

    // The union of both key sets, so a channel that one side lacks is still compared, and one that
    // both have is compared once.
    std::set<std::string> channels;
    for (const auto& [channel, pin] : profile_mapping.items()) channels.insert(channel);
    for (const auto& [channel, pin] : detected_mapping.items()) channels.insert(channel);
    Json differences = Json::array();
    for (const std::string& channel : channels) {
        // A channel missing on one side reads as null: L3 = 5 against no L3 is a difference, with
        // null as the missing GPIO.
        Json expected = profile_mapping.value(channel, Json());
        Json detected = detected_mapping.value(channel, Json());
        if (expected != detected)
            differences.push_back(Json{{"channel", channel}, {"profile_gpio", expected}, {"detected_gpio", detected}});
    }
    if (differences.empty()) {
        comparison["status"] = "match";
        log("✅ [HW-ANALYZER] Pin-Mapping stimmt mit dem Controller-Profil überein.");
    } else {
        comparison["status"] = "mismatch";
        log("⚠️ [HW-ANALYZER] Pin-Mapping weicht vom Controller-Profil ab.");
        for (const Json& d : differences)
            log("   " + d["channel"].get<std::string>() + ": Profil=GPIO" + py_str(d["profile_gpio"]) +
                " Detected=GPIO" + py_str(d["detected_gpio"]));
    }
    // Moved last, because the loop above still reads the list for its log lines.
    comparison["differences"] = std::move(differences);
    return comparison;
}

std::string report_timestamp(std::time_t moment) {
    std::tm local{};
    localtime_r(&moment, &local);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
    std::string stamp = text;
    stamp.insert(stamp.size() - 2, ":");  // "+0100" as "+01:00"
    return stamp;
}

void write_report(const std::filesystem::path& path, const Json& report) {
    // Building the text is inside the try as well, so a report that cannot be serialised is logged
    // like a failed write.
    try {
        write_file_atomic(path, dump_document(report));
        log("💾 [HW-ANALYZER] Analyse gespeichert: " + path.string());
    } catch (const std::exception& e) {
        log(std::string("⚠ [HW-ANALYZER] Analyse konnte nicht gespeichert werden: ") + e.what());
    }
}

}  // namespace korvelt::analyzer
