#pragma once
// The one pseudo-random generator of the studio (dialog colours and themes, the storm
// minute, lightning). Unseeded it starts from the system's entropy; tests seed it to get
// repeatable draws. Safe from any thread.

#include <cstddef>
#include <span>
#include <string_view>

namespace korvelt {

void seed_random(unsigned seed);

// A uniform index in 0..count-1 (count must not be 0).
std::size_t random_index(std::size_t count);

// A uniform whole number in lo..hi, both included (lo must not exceed hi).
int random_int(int lo, int hi);

// A uniform number in [0, 1).
double random_unit();

// One element of `pool`, chosen uniformly (the pool must not be empty).
std::string_view random_color(std::span<const std::string_view> pool);

}  // namespace korvelt
