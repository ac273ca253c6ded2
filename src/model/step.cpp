/*
 * Builds steps from numbers, loose document values or clock text, and turns minutes back into
 * clock text. Both factories convert and check their input first and then go through the one
 * constructor, which does the clamping, so a failed conversion leaves no half-made step.
 */
#include "model/step.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "util/convert.h"
#include "util/json_text.h"

namespace korvelt {

Step::Step(long long time_min, std::vector<int> brightness, bool fade)
    : time_min(time_min), brightness(std::move(brightness)), fade(fade) {
    // The this-> matters: the parameter hides the member of the same name and has already been
    // moved from, so a plain brightness would loop over an empty list.
    for (int& level : this->brightness) level = std::clamp(level, 0, 100);
}

Step Step::from_values(const Json& time_min, const Json& brightness, bool fade) {
    const long long minute = to_int(time_min, "step minute");
    if (!brightness.is_array()) throw ConversionError("step levels: not a list");
    std::vector<int> levels;
    levels.reserve(brightness.size());
    for (const Json& value : brightness) {
        const auto level = py_int_clamped(value, 0, 100);
        if (!level)
            throw ConversionError("step level: no integer form in " + dump_for_message(value));
        levels.push_back(static_cast<int>(*level));
    }
    return Step(minute, std::move(levels), fade);
}

Step Step::from_time_str(std::string_view t, std::vector<int> brightness, bool fade) {
    const std::size_t colon = t.find(':');
    if (colon == std::string_view::npos) throw std::out_of_range("time text without ':': " + std::string(t));
    const std::string_view hours_text = t.substr(0, colon);
    std::string_view minutes_text = t.substr(colon + 1);
    // Cuts off seconds: "12:30:45" leaves "30". Without a second colon find gives npos and the
    // whole rest is kept.
    minutes_text = minutes_text.substr(0, minutes_text.find(':'));

    const auto hours = py_int_text(hours_text);
    const auto minutes = py_int_text(minutes_text);
    if (!hours) throw ConversionError("time text: hours are no whole number: " + std::string(hours_text));
    if (!minutes) throw ConversionError("time text: minutes are no whole number: " + std::string(minutes_text));
    long long minute = 0;
    // Hours have no upper limit here, so both operations are checked: the builtins return true on
    // overflow and the text is refused instead of wrapping to a wrong minute.
    if (__builtin_mul_overflow(*hours, 60LL, &minute) || __builtin_add_overflow(minute, *minutes, &minute))
        throw ConversionError("time text out of range: " + std::string(t));
    return Step(minute, std::move(brightness), fade);
}

std::string clock_text(long long minute) {
    char buf[48];
    // Floor division and modulo belong together: -5 gives -1 and 55, where plain / and % would
    // give 0 and -5.
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", floor_div(minute, 60LL), floor_mod(minute, 60LL));
    return buf;
}

std::string Step::time_str() const { return fixed_label ? *fixed_label : clock_text(time_min); }

void sort_by_minute(std::vector<StepPtr>& steps) {
    std::stable_sort(steps.begin(), steps.end(), [](const StepPtr& a, const StepPtr& b) { return a->time_min < b->time_min; });
}

}  // namespace korvelt
