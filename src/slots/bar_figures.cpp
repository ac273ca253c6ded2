/*
 * Converts between a bar's pixels, its percent level and the texts shown for it. The functions
 * keep no state. Levels read from a press or from typed text pass through clamp_percent, while
 * fill_width and pwm_of take their percent as given.
 */
#include "slots/bar_figures.h"

#include <cmath>
#include <charconv>
#include <string>

#include "model/channels.h"
#include "util/convert.h"

namespace korvelt {

int bar_width(int reported_width) { return reported_width == 0 ? BAR_W : reported_width; }

int percent_at(double x, int width) {
    return clamp_percent((x / static_cast<double>(bar_width(width))) * 100.0);
}

int fill_width(int percent, int width) { return static_cast<int>((percent / 100.0) * bar_width(width)); }

int pwm_of(int percent) { return static_cast<int>(round_half_even(percent / 100.0 * 1023)); }

std::string bar_channel_name(const std::string& stored, int ch, const std::string& lang) {
    // An index outside the channels returns the stored name, which also protects the array lookup
    // below.
    if (ch < 0 || ch >= NUM_CH || !names_default_channel(stored)) return stored;
    return std::string(builtin_channel_names(lang)[ch]);
}

std::string bar_label(int percent, int fill, const std::string& name) {
    if (fill > 140) return std::to_string(percent) + "% (" + std::to_string(pwm_of(percent)) + "pts) – " + name;
    if (fill > 50) return std::to_string(percent) + "%";
    return "";
}

std::optional<int> spin_box_level(std::string_view text) {
    if (const auto whole = py_int_text(text)) return clamp_percent(static_cast<double>(*whole));
    const std::string stripped = py_strip(text);
    std::string_view number = stripped;
    // std::from_chars accepts a minus sign but no leading plus.
    if (!number.empty() && number.front() == '+') number.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // The whole text must be used up, so "12a" is refused, and so are "inf" and "nan".
    if (number.empty() || error != std::errc() || end != number.data() + number.size() || !std::isfinite(value))
        return std::nullopt;
    return clamp_percent(value);
}

int clamp_percent(double value) {
    // NaN fails both comparisons below and would reach the cast, where the result is undefined.
    if (std::isnan(value)) return 0;
    if (value <= 0) return 0;
    if (value >= 100) return 100;
    return static_cast<int>(value);
}

}  // namespace korvelt
