#include "model/mode.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include "model/channels.h"
#include "util/convert.h"

namespace korvelt {

std::vector<StepPtr> Mode::sorted_steps() const {
    std::vector<StepPtr> sorted = steps;
    sort_by_minute(sorted);
    return sorted;
}

bool Mode::add_step(const StepPtr& step) {
    if (!step) throw std::invalid_argument("add_step: no step");
    if (steps.size() >= static_cast<std::size_t>(MAX_STEPS)) return false;
    for (const StepPtr& existing : steps) {
        if (existing->time_min == step->time_min) {
            existing->brightness = step->brightness;
            existing->fade = step->fade;
            return true;
        }
    }
    steps.push_back(step);
    return true;
}

std::vector<std::pair<long long, std::vector<int>>> Mode::as_timeline() const {
    std::map<long long, const std::vector<int>*> by_minute;
    for (const StepPtr& s : steps) {
        if (s->brightness.size() == static_cast<std::size_t>(NUM_CH)) by_minute[s->time_min] = &s->brightness;
    }
    std::vector<std::pair<long long, std::vector<int>>> timeline;
    timeline.reserve(by_minute.size());
    for (const auto& [minute, levels] : by_minute) timeline.emplace_back(minute, *levels);
    return timeline;
}

namespace {

// t against a whole minute without rounding the minute to a double: -1, 0 or 1 (t not NaN).
int compare_minute(double t, long long minute) {
    if (t >= 9223372036854775808.0) return 1;
    if (t < -9223372036854775808.0) return -1;
    const double whole = std::floor(t);
    const long long whole_minute = static_cast<long long>(whole);  // exact: in range
    if (whole_minute != minute) return whole_minute < minute ? -1 : 1;
    return t > whole ? 1 : 0;
}

}  // namespace

// Called every few tens of milliseconds by the simulation and the preview, so the neighbours
// of t are found in one pass instead of sorting: the result is the one the stably sorted list
// gives. `first`/`last` are its ends (of equal minutes the first/last inserted), `a` the last
// step before t and `b` the first step at or after t. Minutes are compared and subtracted
// exactly, so minutes beyond a double's precision or far apart still give levels between
// their neighbours'.
std::vector<int> Mode::get_brightness_at(double t) const {
    if (steps.empty()) return std::vector<int>(NUM_CH, 0);

    const Step* first = nullptr;
    const Step* last = nullptr;
    const Step* a = nullptr;
    const Step* b = nullptr;
    const bool nan = std::isnan(t);
    for (const StepPtr& p : steps) {
        const Step* s = p.get();
        if (!first || s->time_min < first->time_min) first = s;
        if (!last || s->time_min >= last->time_min) last = s;
        if (nan) continue;  // NaN is neither before nor after a step
        if (compare_minute(t, s->time_min) > 0) {
            if (!a || s->time_min >= a->time_min) a = s;
        } else if (!b || s->time_min < b->time_min) {
            b = s;
        }
    }

    if (!nan && compare_minute(t, first->time_min) <= 0) return first->brightness;
    if (!nan && compare_minute(t, last->time_min) >= 0) return last->brightness;
    if (!a || !b) return last->brightness;  // only for NaN
    if (!b->fade) return a->brightness;

    // The span is exact in 128 bits; the share of it is clamped against rounding at the ends.
    const double span = static_cast<double>(static_cast<__int128>(b->time_min) - a->time_min);
    const double f = std::clamp((t - static_cast<double>(a->time_min)) / span, 0.0, 1.0);
    std::vector<int> levels(NUM_CH);
    for (int c = 0; c < NUM_CH; ++c) {
        const double from = a->brightness.at(c);
        const double to = b->brightness.at(c);
        levels[c] = static_cast<int>(round_half_even(from + f * (to - from)));
    }
    return levels;
}

}  // namespace korvelt
