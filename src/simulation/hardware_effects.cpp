/*
 * Passes one moment's channel levels through a fixed chain of effects, each steered by its own
 * sub-block of a JSON document. A missing block counts as switched off, while a setting of the
 * wrong type throws once its effect is enabled. The order decides the result: each stage works on
 * what the one before it left, and the algae cap has the last word over moonlight on the fifth
 * channel.
 */
#include "simulation/hardware_effects.h"

#include <algorithm>
#include <climits>

#include "util/clock.h"
#include "util/convert.h"

namespace korvelt {

namespace {

// The pipeline's own engines, apart from the main window's.
const CloudDriftEngine cloud_engine;
const ThunderstormEngine storm_engine;

// The reference points into `effects` or at the static empty object, so it must not outlive the
// caller's document. The empty object is static because a local one would be gone on return.
const Json& sub_block(const Json& effects, const char* name) {
    static const Json empty = Json::object();
    if (!effects.is_object()) return empty;
    const auto it = effects.find(name);
    return it == effects.end() ? empty : *it;
}

// Any truthy value switches an effect on, not just true; a block that is not an object is off.
bool enabled(const Json& data) {
    if (!data.is_object()) return false;
    const auto it = data.find("enabled");
    return it != data.end() && truthy(*it);
}

// A number of the block, as a float; a value that is not a number throws.
double number_of(const Json& data, const char* key, double fallback) {
    const auto it = data.find(key);
    if (it == data.end()) return fallback;
    // Booleans read as 1.0 and 0.0; without this line the number check below would reject them.
    if (it->is_boolean()) return it->get<bool>() ? 1.0 : 0.0;
    if (!it->is_number()) throw ConversionError(std::string("not a number: ") + key);
    return it->get<double>();
}

// A whole number of the block, held within the range of a level.
int whole_of(const Json& data, const char* key, int fallback) {
    const auto it = data.find(key);
    if (it == data.end()) return fallback;
    // Clamping comes before the cast, so an oversized number stops at the int range and does not
    // wrap.
    return static_cast<int>(std::clamp<long long>(to_int(*it, key), INT_MIN, INT_MAX));
}

// The cast cuts fractions off: 55 at a factor of 0.5 gives 27. Two scalings in a row therefore cut
// twice.
std::vector<int> scaled(const std::vector<int>& values, double factor) {
    std::vector<int> out;
    out.reserve(values.size());
    for (int v : values) out.push_back(static_cast<int>(v * factor));
    return out;
}

}  // namespace

const Habitat& habitat_for(std::string_view template_id) {
    for (const Habitat& h : HABITATS)
        if (h.id == template_id) return h;
    // The fallback is taken by position, so the generic row has to stay last in the table.
    return HABITATS.back();
}

std::vector<int> apply_acclimation(const std::vector<int>& values, const Json& data) {
    return apply_acclimation(values, data, unix_time_now());
}

std::vector<int> apply_acclimation(const std::vector<int>& values, const Json& data, double now) {
    if (!enabled(data)) return values;
    const double days = number_of(data, "days", 1.0);
    const double start = number_of(data, "start_time", now);
    const double elapsed = now - start;
    // With 4 days and 86400 s elapsed the factor is 0.25, so a level of 80 becomes 20. Zero days
    // is handled apart to avoid dividing by zero, and a start in the future is clamped to 0 below.
    double factor = days == 0.0 ? 1.0 : elapsed / (days * 86400);
    factor = std::max(0.0, std::min(1.0, factor));  // NaN gives 1.0, as min keeps its first value
    return scaled(values, factor);
}

std::vector<int> apply_algae_guard(const std::vector<int>& values, const Json& data) {
    if (!enabled(data)) return values;
    const int max_blue = whole_of(data, "max_blue", 90);
    std::vector<int> out = values;
    out.at(2) = std::min(out.at(2), max_blue);
    out.at(4) = std::min(out.at(4), max_blue);
    return out;
}

std::vector<int> apply_moon(const std::vector<int>& values, const Json& data) {
    if (!enabled(data)) return values;
    const int strength = whole_of(data, "strength", 10);
    std::vector<int> out = values;
    out.at(4) = std::max(out.at(4), strength);
    return out;
}

std::vector<int> apply_hardware_effects(const std::vector<int>& values, const Json& effects,
                                        std::string_view template_id, double current_minutes) {
    const Habitat& habitat = habitat_for(template_id);
    std::vector<int> output = apply_acclimation(values, sub_block(effects, "acclimation"));
    // Applied before the clouds, so they dim the capped value: 100 under a limit of 80 with a
    // cloud factor of 0.75 ends at 60. This access throws for fewer than three levels even when no
    // effect is enabled.
    output.at(2) = std::min(output.at(2), habitat.blue_limit);

    const Json& weather = sub_block(effects, "weather");
    auto flag = [&](const char* key) {
        const auto it = weather.is_object() ? weather.find(key) : weather.end();
        return weather.is_object() && it != weather.end() && truthy(*it);
    };
    if (flag("enabled") && flag("cloud_drift"))
        output = scaled(output, cloud_engine.calculate_cloud_factor(current_minutes));
    // Each call throws the dice anew, so equal inputs can give different levels. Coming after the
    // clouds, a full flash keeps its 100.
    if (flag("thunderstorm")) output = storm_engine.inject_lightning_strobe(output);

    output = apply_moon(output, sub_block(effects, "moon"));
    return apply_algae_guard(output, sub_block(effects, "algae_guard"));
}

}  // namespace korvelt
