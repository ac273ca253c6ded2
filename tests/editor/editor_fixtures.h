#pragma once
// Small builders for day profiles used by the editor tests.

#include <initializer_list>
#include <memory>
#include <vector>

#include "model/mode.h"
#include "model/step.h"

namespace korvelt::testing {

inline StepPtr make_step(long long minute, std::vector<int> levels = {0, 0, 0, 0, 0}, bool fade = true) {
    return std::make_shared<Step>(minute, levels, fade);
}

// A mode whose steps are given in insertion order.
inline ModePtr make_mode(std::initializer_list<StepPtr> steps) {
    auto m = std::make_shared<Mode>("Test");
    for (const StepPtr& s : steps) m->steps.push_back(s);
    return m;
}

inline std::vector<int> minutes_of(const std::vector<StepPtr>& steps) {
    std::vector<int> out;
    for (const StepPtr& s : steps) out.push_back(s->time_min);
    return out;
}

}  // namespace korvelt::testing
