#pragma once
// One timed point of a day profile: a minute of the day, one level per channel and
// whether the light fades into it or jumps to it.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/channels.h"
#include "util/json.h"

namespace korvelt {

struct Step {
    long long time_min = 0;       // minute of the day, 0 = midnight; no range is enforced
    std::vector<int> brightness;  // one level per channel, 0..100; readers expect NUM_CH entries
    bool fade = true;             // true: fade into this step; false: hold the previous levels, then jump

    // In memory only, never written to documents: the step that the storm switch placed,
    // and the time text it keeps wherever it is dragged.
    bool storm_fx_active = false;
    std::optional<std::string> fixed_label;

    // Levels are clamped to 0..100; the list keeps its length (neither padded nor cut).
    Step(long long time_min, std::vector<int> brightness, bool fade = true);

    // From loose values, as documents and typed input give them: the minute and every level
    // are converted to whole numbers (fractions cut toward zero, digit texts parsed) and the
    // levels then clamped to 0..100. Throws ConversionError, creating nothing, for a value
    // without an integer form or a brightness that is not a list.
    static Step from_values(const Json& time_min, const Json& brightness, bool fade = true);

    // From "H:M" (parts after the second ignored, each part may carry white space; no range
    // check, 25:99 gives minute 1599). Throws std::out_of_range for a text without ":" and
    // ConversionError for a part that is not a whole number.
    static Step from_time_str(std::string_view t, std::vector<int> brightness, bool fade = true);

    // "HH:MM" with floored hours and a non-negative minute: 1440 gives "24:00", -5 "-1:55";
    // the fixed label instead when the step has one.
    std::string time_str() const;
};

// "HH:MM" of a minute of the day: hours by floor division, not wrapped (1440 gives "24:00",
// -5 gives "-1:55").
std::string clock_text(long long minute);

// Steps are shared objects: whoever holds a step (the editor's selection, a drag) keeps the
// same step through sorts and through the removal of other steps.
using StepPtr = std::shared_ptr<Step>;

// Orders the steps by minute; steps of one minute keep their order.
void sort_by_minute(std::vector<StepPtr>& steps);

}  // namespace korvelt
