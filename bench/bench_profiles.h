#pragma once
// The profiles the benchmarks play and paint.

#include <memory>

#include "model/channels.h"
#include "model/mode.h"

namespace korvelt {

// A full day: MAX_STEPS steps half an hour apart, two of every three fading.
inline ModePtr full_day() {
    auto m = std::make_shared<Mode>("Bench");
    for (int i = 0; i < MAX_STEPS; ++i) {
        const int level = (i * 37) % 101;
        m->steps.push_back(std::make_shared<Step>(i * 30, std::vector<int>{level, 100 - level, level / 2, 30, 80},
                                                  i % 3 != 0));
    }
    return m;
}

}  // namespace korvelt
