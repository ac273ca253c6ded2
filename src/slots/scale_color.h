#pragma once
// A channel colour dimmed (or brightened) by a factor, component by component, for the
// day editor's level bars. Pure: callable from any thread.

#include <array>
#include <string_view>

namespace korvelt {

// The red, green and blue components of "#RRGGBB" (any number of leading "#", either letter
// case, characters after the sixth ignored), each multiplied by `factor` and cut toward zero.
// Not clamped: a factor above 1 gives components above 255. Throws std::invalid_argument when
// a two-character piece is short or not hexadecimal ("#FFF"), std::range_error when a product
// has no whole-number form (a NaN or huge factor).
std::array<long long, 3> _scale_color(std::string_view hex_color, double factor);

}  // namespace korvelt
