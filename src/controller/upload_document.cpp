/*
 * Builds the JSON documents for uploading a mode or a ready timeline. Every document carries the
 * software version, and those made from a mode take their steps from timeline_entries. Only
 * upload_document sends the mode's own effect flags. The window documents switch all effects off,
 * and the single-slot document has no effects but a voltage, with its timeline nested under
 * "curves".
 */
#include "controller/upload_document.h"

#include <string>

namespace korvelt {

namespace {

constexpr const char* SOFTWARE_VERSION = "v3.1-FINAL";
constexpr const char* DOCUMENT_DATE = "2026-07-28";  // the board's format date, not today's

// An unset flag is written as false, so the key is present either way.
Json enabled(const std::optional<bool>& flag) { return Json{{"enabled", flag.value_or(false)}}; }

// The acclimation's days and start_time are fixed values; only its enabled flag comes from the
// mode.
Json effects_of(const Mode& mode) {
    return Json{{"fading", enabled(mode.smooth_fading)},
                {"weather",
                 {{"enabled", mode.weather_sync.value_or(false)},
                  {"cloud_drift", mode.cloud_drift.value_or(false)},
                  {"thunderstorm", mode.thunderstorm.value_or(false)}}},
                {"moon", enabled(mode.moon)},
                {"acclimation", {{"enabled", mode.acclimation.value_or(false)}, {"days", 7.0}, {"start_time", 0.0}}},
                {"seasonal", enabled(mode.seasonal)},
                {"algae_guard", enabled(mode.algae_guard)}};
}

// Acclimation is the bare flag here, without the days and start_time that effects_of writes.
Json effects_off() {
    const std::optional<bool> off;
    return Json{{"fading", enabled(off)},
                {"weather", {{"enabled", false}, {"cloud_drift", false}, {"thunderstorm", false}}},
                {"moon", enabled(off)},
                {"acclimation", enabled(off)},
                {"seasonal", enabled(off)},
                {"algae_guard", enabled(off)}};
}

}  // namespace

Json timeline_entries(const Mode& mode) {
    Json entries = Json::array();
    for (const StepPtr& step : mode.sorted_steps()) {
        Json values = Json::array();
        // Each entry gets exactly five values: a brightness list of 80 and 40 becomes 80, 40, 0,
        // 0, 0, and a sixth value would be dropped.
        for (size_t i = 0; i < 5; ++i) values.push_back(i < step->brightness.size() ? step->brightness[i] : 0);
        entries.push_back(Json{{"minute", step->time_min}, {"fade", step->fade}, {"values", values}});
    }
    return entries;
}

Json upload_document(const Mode& mode) {
    return Json{{"software_version", SOFTWARE_VERSION},
                {"template_id", mode.name},
                {"profile_name", mode.name},
                {"timestamp", DOCUMENT_DATE},
                {"effects", effects_of(mode)},
                {"timeline", timeline_entries(mode)}};
}

// Only a null voltage is replaced by 12; another value, 0 included, goes in as given.
Json single_slot_document(const Mode& mode, const Json& voltage) {
    return Json{{"software_version", SOFTWARE_VERSION},
                {"profile_name", mode.name},
                {"voltage", voltage.is_null() ? Json(12) : voltage},
                {"curves", {{"timeline", timeline_entries(mode)}}}};
}

// No mode is at hand here, so the profile name is a constant and the timeline goes in unchanged,
// without the padding to five values.
Json window_upload_document(const Json& timeline) {
    return Json{{"software_version", SOFTWARE_VERSION},
                {"profile_name", "Korvelt_Slot"},
                {"timestamp", DOCUMENT_DATE},
                {"effects", effects_off()},
                {"timeline", timeline}};
}

Json window_upload_document(const Mode& mode) {
    return Json{{"software_version", SOFTWARE_VERSION},
                {"profile_name", mode.name},
                {"timestamp", DOCUMENT_DATE},
                {"effects", effects_off()},
                {"timeline", timeline_entries(mode)}};
}

}  // namespace korvelt
