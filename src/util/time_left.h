#pragma once
// What is left of a deadline on the steady clock, for waits made in steps under one bound.

#include <algorithm>
#include <chrono>

namespace korvelt {

// Whole milliseconds until `deadline`; zero once it has passed.
inline std::chrono::milliseconds time_left(std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return std::max(left, std::chrono::milliseconds(0));
}

}  // namespace korvelt
