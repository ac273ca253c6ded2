#pragma once
// A named day profile: its steps in insertion order and the optional switches that
// templates, the configurator, the import and the start-up restore attach to it.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/step.h"
#include "util/json.h"

namespace korvelt {

struct Mode {
    std::string name = "Modus 1";
    std::vector<StepPtr> steps;  // insertion order, not kept sorted; sorted_steps() gives time order

    // Optional attributes: absent until some subsystem sets them; each reader takes its own default.
    std::optional<std::string> description;
    std::optional<std::string> template_id;      // writers default to "generic"
    std::optional<std::string> source_template;  // writers default to null
    std::optional<bool> smooth_fading;
    std::optional<bool> weather_sync;
    std::optional<bool> has_weather;
    std::optional<bool> mode_fade;  // the mode-wide fade switch, not Step::fade
    std::optional<bool> is_uploaded;
    std::optional<bool> cloud_drift;
    std::optional<bool> thunderstorm;
    std::optional<bool> moon;
    std::optional<bool> seasonal;
    std::optional<bool> algae_guard;
    std::optional<bool> acclimation;
    std::optional<bool> weather;             // the imported weather switch
    std::optional<Json> acclim_days;         // a JSON number as found: 7 and 7.0 stay apart
    std::optional<Json> acclim_start_time;   // the same

    // The profile document this slot was loaded from or last saved to, as the slot registry
    // names it; nothing for a slot made in the studio and never saved. Not part of any file.
    std::optional<std::string> document;

    explicit Mode(std::string name = "Modus 1") : name(std::move(name)) {}

    // The profile's smooth-fading and weather-sync switches: each is on when either of its
    // two flags is set.
    bool fades_smoothly() const { return mode_fade.value_or(false) || smooth_fading.value_or(false); }
    bool syncs_weather() const { return weather_sync.value_or(false) || has_weather.value_or(false); }

    // After an edit of the steps, a profile once marked (uploaded or a new template) no
    // longer matches what the board stores; one never marked keeps its unmarked reading.
    void steps_edited() {
        if (is_uploaded) is_uploaded = false;
    }

    // The same step objects in a new list, stably sorted by minute (ties keep insertion order).
    std::vector<StepPtr> sorted_steps() const;

    // Refused (false, nothing changed) at MAX_STEPS steps, even for an occupied minute. A step
    // on an occupied minute gives the first such step copies of its levels and fade flag;
    // otherwise the step object itself is appended.
    bool add_step(const StepPtr& step);

    // Minute -> levels of the steps with exactly NUM_CH levels, in ascending minute order; a
    // later step on a minute wins. The levels are copies.
    std::vector<std::pair<long long, std::vector<int>>> as_timeline() const;

    // The NUM_CH channel levels at minute t (fractions allowed), in a new list: the first or
    // last step's levels outside the steps; between steps a jump step holds the previous
    // levels up to and including its minute, a fading step is approached linearly, rounded
    // half to even. Throws std::out_of_range when a fade involves a step with fewer than
    // NUM_CH levels.
    std::vector<int> get_brightness_at(double t) const;
};

using ModePtr = std::shared_ptr<Mode>;

}  // namespace korvelt
