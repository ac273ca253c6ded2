#pragma once
// The one pseudo-random generator behind the dialogs' colours and themes. Unseeded it
// starts from the system's entropy; tests seed it to get repeatable draws.

#include <cstddef>
#include <span>
#include <string_view>

namespace korvelt::dialogs {

void seed_random(unsigned seed);

// A uniform index in 0..count-1 (count must not be 0).
std::size_t random_index(std::size_t count);

// One element of `pool`, chosen uniformly (the pool must not be empty).
std::string_view random_color(std::span<const std::string_view> pool);

}  // namespace korvelt::dialogs
