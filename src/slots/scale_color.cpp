/*
 * Skips the leading "#" signs, reads two hex digits at offsets 0, 2 and 4 through hex_piece, and
 * scales and truncates each value on its own.
 */
#include "slots/scale_color.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace korvelt {

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int hex_piece(std::string_view digits, std::size_t at, std::string_view whole) {
    if (at + 2 > digits.size()) throw std::invalid_argument("colour too short: " + std::string(whole));
    const int high = hex_digit(digits[at]);
    const int low = hex_digit(digits[at + 1]);
    if (high < 0 || low < 0) throw std::invalid_argument("colour is not hexadecimal: " + std::string(whole));
    return high * 16 + low;
}

}  // namespace

std::array<long long, 3> _scale_color(std::string_view hex_color, double factor) {
    const std::size_t start = hex_color.find_first_not_of('#');
    // For an empty string or one of "#" alone the view stays empty, so hex_piece reports it as too
    // short; substr(npos) would throw std::out_of_range instead.
    const std::string_view digits = start == std::string_view::npos ? std::string_view() : hex_color.substr(start);
    std::array<long long, 3> rgb{};
    for (std::size_t i = 0; i < 3; ++i) {
        // "#80FF10" with factor 0.5 gives 64, 127.5 and 8, hence 64, 127 and 8.
        const double product = std::trunc(hex_piece(digits, 2 * i, hex_color) * factor);
        // Must precede the cast: converting a NaN or an out-of-range double to long long is
        // undefined behaviour.
        if (!std::isfinite(product) || std::fabs(product) >= 9e18) throw std::range_error("colour factor out of range");
        rgb[i] = static_cast<long long>(product);
    }
    return rgb;
}

}  // namespace korvelt
