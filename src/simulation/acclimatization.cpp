/*
 * Computes how far the light is dimmed while fish settle in. The ramp rises linearly from half
 * brightness at the start to full brightness at the end of the period, whose length is the first
 * word of the box text. Times are in seconds.
 */
#include "simulation/acclimatization.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "util/convert.h"

namespace korvelt {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string first_word(std::string_view text) {
    size_t begin = 0;
    while (begin < text.size() && is_space(text[begin])) ++begin;
    size_t end = begin;
    while (end < text.size() && !is_space(text[end])) ++end;
    return std::string(text.substr(begin, end - begin));
}

// A decimal number: digits with an optional sign, point and exponent (no hexadecimal form).
bool read_decimal(const std::string& word, double& out) {
    // strtod would accept "0x10" as 16, so words with an x are turned away first.
    if (word.empty() || word.find_first_of("xX") != std::string::npos) return false;
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return end == word.c_str() + word.size();
}

}  // namespace

double acclimation_days_at_switch_on(std::string_view box_text) {
    double days = 0.0;
    // Covers overflow as well as the words "inf" and "nan", which strtod accepts: all fall back to
    // 7 days.
    if (!read_decimal(first_word(box_text), days) || !std::isfinite(days)) return 7.0;
    return days;
}

AcclimRamp acclimatization_ramp(const std::vector<double>& levels, std::string_view box_text, double start_time,
                                double now) {
    AcclimRamp ramp;
    const auto total_days = py_int_text(first_word(box_text));
    if (!total_days) return ramp;
    const double total = static_cast<double>(*total_days);
    const double elapsed_days = (now - start_time) / 86400.0;
    // With a period of 0 this returns before the division below, unless now lies before
    // start_time.
    if (elapsed_days >= total) {
        ramp.kind = AcclimRamp::Over;
        return ramp;
    }
    const double progress_factor = elapsed_days / total;
    // Half way through 7 days, progress is 0.5 and the factor 0.75, so a level of 80 becomes 60.
    const double dimm_factor = 0.5 + 0.5 * progress_factor;
    if (!std::isfinite(dimm_factor)) return ramp;  // a period of 0 days with the clock set back
    ramp.levels.reserve(levels.size());
    for (double v : levels) {
        const double dimmed = std::trunc(v * dimm_factor);
        // One unusable level discards the whole ramp, so no partly filled list is returned.
        if (std::isnan(dimmed)) return AcclimRamp{};
        ramp.levels.push_back(std::clamp(dimmed, 0.0, 100.0));
    }
    ramp.kind = AcclimRamp::Dimmed;
    return ramp;
}

}  // namespace korvelt
