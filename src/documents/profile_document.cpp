/*
 * Converts between a Mode and its JSON document in both directions. Writing goes through
 * build_profile_document, which takes some switches from the mode and others from its arguments.
 * Reading goes through mode_from_profile_document, which combines the effects block with the steps
 * from read_timeline, while read_project_settings separately collects channel names, colours and
 * voltage for a later apply_to. Missing members mostly fall back to defaults, whereas a member of
 * the wrong container type throws DocumentError.
 */
#include "documents/profile_document.h"

#include "model/channels.h"
#include "util/convert.h"
#include "util/json_text.h"
#include "util/safe_file.h"

namespace korvelt {

namespace {

Json enabled_block(bool enabled) {
    Json block = Json::object();
    block["enabled"] = enabled;
    return block;
}

Json timeline_entry(const Step& step) {
    Json entry = Json::object();
    entry["minute"] = step.time_min;
    entry["fade"] = step.fade;
    entry["values"] = step.brightness;
    return entry;
}

// The member `key` of an "effects" block: an empty object when absent.
const Json& block_of(const Json& effects, const char* key) {
    // Static because the function returns a reference, which must stay valid after the call.
    static const Json EMPTY = Json::object();
    auto it = effects.find(key);
    if (it == effects.end()) return EMPTY;
    if (!it->is_object()) throw DocumentError(std::string("effects: \"") + key + "\" is not an object");
    return *it;
}

bool flag_of(const Json& block, const char* key) {
    auto it = block.find(key);
    // The value is judged by truthy and not required to be a boolean, so a document with a number
    // here still loads.
    return it != block.end() && truthy(*it);
}

std::optional<std::vector<std::string>> text_list(const Json& document, const char* key) {
    auto it = document.find(key);
    // A value that truthy rejects counts as absent, even one that is no list, so the type check
    // below sees only the rest.
    if (it == document.end() || !truthy(*it)) return std::nullopt;
    if (!it->is_array()) throw DocumentError(std::string("\"") + key + "\" is not a list of texts");
    std::vector<std::string> texts;
    for (const Json& item : *it) {
        if (!item.is_string()) throw DocumentError(std::string("\"") + key + "\" is not a list of texts");
        texts.push_back(item.get<std::string>());
    }
    return texts;
}

void fill_to_channels(std::vector<std::string>& target, const std::vector<std::string>& given) {
    std::vector<std::string> result = given;
    result.resize(NUM_CH);
    // With two texts given, the entries from index 2 on come from target; where target is too
    // short as well, the empty text from resize stays. A list longer than NUM_CH was already cut
    // by resize, and the loop does not run.
    for (std::size_t i = given.size(); i < result.size(); ++i) {
        if (i < target.size()) result[i] = target[i];
    }
    target = std::move(result);
}

}  // namespace

Json build_profile_document(const Mode& mode, const std::string& profile_name, const EffectSwitches& switches,
                            const AcclimValues& acclim) {
    Json doc = Json::object();
    doc["software_version"] = SOFTWARE_VERSION;
    doc["profile_name"] = profile_name;
    // An absent template_id is written as "generic" but an absent source_template as null, so both
    // members are present either way.
    doc["template_id"] = mode.template_id.value_or("generic");
    doc["source_template"] = mode.source_template ? Json(*mode.source_template) : Json(nullptr);
    doc["timestamp"] = DOCUMENT_TIMESTAMP;

    Json effects = Json::object();
    effects["fading"] = enabled_block(mode.smooth_fading.value_or(false));
    Json weather = Json::object();
    weather["enabled"] = mode.weather_sync.value_or(false);
    // These two come from the switches argument, not from the mode's own cloud_drift and
    // thunderstorm, which mode_from_profile_document fills when reading.
    weather["cloud_drift"] = switches.cloud_drift;
    weather["thunderstorm"] = switches.thunderstorm;
    effects["weather"] = std::move(weather);
    effects["moon"] = enabled_block(switches.moon);
    Json acclimation = Json::object();
    acclimation["enabled"] = switches.acclimation;
    acclimation["days"] = acclim.days;
    acclimation["start_time"] = acclim.start_time;
    effects["acclimation"] = std::move(acclimation);
    effects["seasonal"] = enabled_block(switches.seasonal);
    effects["algae_guard"] = enabled_block(switches.algae_guard);
    doc["effects"] = std::move(effects);

    Json timeline = Json::array();
    // Each pointer is dereferenced directly, so mode.steps must hold no null entry.
    for (const StepPtr& step : mode.steps) timeline.push_back(timeline_entry(*step));
    doc["timeline"] = std::move(timeline);
    return doc;
}

Json build_export_document(const Mode* mode, const EffectSwitches& switches, const AcclimValues& acclim) {
    if (!mode) throw DocumentError(NO_ACTIVE_PROFILE_TEXT);
    return build_profile_document(*mode, mode->name, switches, acclim);
}

std::string profile_document_text(const Json& document) { return dump_document(document); }

Json read_json_document(const std::filesystem::path& file) { return parse_json(read_text_file(file)); }

std::optional<std::string> loose_text(const Json& value) {
    if (value.is_null()) return std::nullopt;
    // Texts are returned as they are because dump_compact would put them in quotes; the number 12
    // becomes "12".
    if (value.is_string()) return value.get<std::string>();
    return dump_compact(value);
}

TooManySteps::TooManySteps(std::size_t steps)
    : DocumentError("has " + std::to_string(steps) + " steps; a profile holds at most " + std::to_string(MAX_STEPS) + "."),
      count(steps) {}

std::vector<StepPtr> read_timeline(const Json& timeline) {
    if (!timeline.is_array()) throw DocumentError("\"timeline\" is not a list");
    if (timeline.size() > static_cast<std::size_t>(MAX_STEPS)) throw TooManySteps(timeline.size());
    std::vector<StepPtr> steps;
    steps.reserve(timeline.size());
    std::size_t number = 0;
    for (const Json& entry : timeline) {
        // Counted before the checks, so error messages number the entries from 1.
        ++number;
        if (!entry.is_object())
            throw DocumentError("timeline entry " + std::to_string(number) + " is not an object");
        // The default covers only a missing "minute"; a null one is passed to Step::from_values as
        // found.
        const Json minute = entry.value("minute", Json(0));
        const bool fade = entry.contains("fade") ? truthy(entry["fade"]) : true;
        Json values = Json::array({0, 0, 0, 0, 0});
        if (entry.contains("values")) {
            values = entry["values"];
            if (!values.is_array())
                throw DocumentError("timeline entry " + std::to_string(number) + ": \"values\" is not a list");
            while (values.size() < static_cast<std::size_t>(NUM_CH)) values.push_back(0);
            // Must follow the padding: the list then has at least NUM_CH entries, so begin() +
            // NUM_CH never lies past the end. With exactly NUM_CH entries the range is empty and
            // nothing is erased.
            values.erase(values.begin() + NUM_CH, values.end());
        }
        try {
            steps.push_back(std::make_shared<Step>(Step::from_values(minute, values, fade)));
        } catch (const ConversionError& e) {
            // Thrown again as the same type, so handlers for ConversionError still match, now with
            // the number of the entry that failed.
            throw ConversionError("timeline entry " + std::to_string(number) + ": " + e.what());
        }
    }
    return steps;
}

void ProjectSettings::apply_to(Project& project) const {
    if (ch_names) fill_to_channels(project.ch_names, *ch_names);
    if (ch_colors) fill_to_channels(project.ch_colors, *ch_colors);
    if (voltage) project.voltage = *voltage;
}

ProjectSettings read_project_settings(const Json& document) {
    ProjectSettings settings;
    if (!document.is_object()) return settings;
    settings.ch_names = text_list(document, "ch_names");
    settings.ch_colors = text_list(document, "ch_colors");
    // Unlike the two lists, the voltage gets no type or truth check, so even a null found here
    // later replaces the project's value.
    if (auto it = document.find("voltage"); it != document.end()) settings.voltage = *it;
    return settings;
}

ModePtr mode_from_profile_document(const Json& document) {
    // Null means that this is no profile document, while bad content inside one throws. Callers
    // can therefore skip the first case and report the second.
    if (!document.is_object() || !document.contains("timeline")) return nullptr;
    auto mode = std::make_shared<Mode>("JSON Timeline");
    if (auto it = document.find("profile_name"); it != document.end()) {
        // loose_text gives nothing for a null name, which leaves "JSON Timeline" in place.
        if (auto name = loose_text(*it)) mode->name = *name;
    }
    mode->description = "Korvelt Timeline Preset";

    static const Json NO_EFFECTS = Json::object();
    const Json& effects = document.contains("effects") ? document["effects"] : NO_EFFECTS;
    if (!effects.is_object()) throw DocumentError("\"effects\" is not an object");
    const Json& weather = block_of(effects, "weather");
    const Json& acclimation = block_of(effects, "acclimation");
    mode->smooth_fading = flag_of(block_of(effects, "fading"), "enabled");
    mode->weather_sync = flag_of(weather, "enabled");
    mode->cloud_drift = flag_of(weather, "cloud_drift");
    mode->thunderstorm = flag_of(weather, "thunderstorm");
    mode->moon = flag_of(block_of(effects, "moon"), "enabled");
    mode->acclimation = flag_of(acclimation, "enabled");
    // Assigned only when present, so a document without these members leaves the mode's initial
    // values alone.
    if (auto it = acclimation.find("days"); it != acclimation.end()) mode->acclim_days = *it;
    if (auto it = acclimation.find("start_time"); it != acclimation.end()) mode->acclim_start_time = *it;
    mode->seasonal = flag_of(block_of(effects, "seasonal"), "enabled");
    mode->algae_guard = flag_of(block_of(effects, "algae_guard"), "enabled");

    // If this throws, the partly filled mode is simply discarded, as nothing outside this function
    // holds it yet.
    mode->steps = read_timeline(document["timeline"]);
    return mode;
}

}  // namespace korvelt
