#pragma once
// What a channel bar shows and what a press on it means, without Tk: the arithmetic keeps
// its order (divide first, then cut toward zero), so the figures match the bar pixel for pixel.

#include <optional>
#include <string>
#include <string_view>

namespace korvelt {

inline constexpr int BAR_H = 28;   // height of a bar canvas
inline constexpr int BAR_W = 320;  // width taken for a canvas that reports none

// The canvas width to compute with: BAR_W for a canvas that reports 0.
int bar_width(int reported_width);
// The level of a press at x (negative or past the end while dragging), 0..100:
// x = 29 on 100 px gives 28.
int percent_at(double x, int width);
// The filled width of a level, unclamped (the painted bar is at least 2 px).
int fill_width(int percent, int width);
// The 10-bit PWM value, halves to even: 50 % gives 512.
int pwm_of(int percent);
// The channel name a bar shows: a default-style name becomes the channel's fixed name in
// German for "de" and in English otherwise; any other name as stored.
std::string bar_channel_name(const std::string& stored, int ch, const std::string& lang);
// "50% (512pts) – name" above 140 px of fill, "50%" above 50 px, else empty.
std::string bar_label(int percent, int fill, const std::string& name);
// A spin box text as a level: a decimal whole number ("010" is 10) or a decimal number
// counted by its whole part ("12.7" is 12), clamped to 0..100; nothing for a text that is
// no number.
std::optional<int> spin_box_level(std::string_view text);
// A level clamped to 0..100 (fractions cut toward zero; NaN gives 0).
int clamp_percent(double value);

}  // namespace korvelt
