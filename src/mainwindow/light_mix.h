#pragma once
// The arithmetic of the light-mix preview: the five channels added up at their levels, the
// glare over the swatch, the caption of the phase and the channel tiles' texts. No Tk.

#include <string>
#include <vector>

#include "ui/color.h"

namespace korvelt {

using ChannelPercents = std::vector<int>;

// The additive mix of the channel colours at the levels: each non-zero channel's colour
// times level/100, summed, cut to whole numbers and capped at 255. A channel at 0 is not
// read. Throws std::invalid_argument for an unreadable or missing colour of a lit channel.
ui::Rgb mix_color(const ChannelPercents& levels, const std::vector<std::string>& colors);
// 80 brighter per component, capped at 255.
ui::Rgb glare_color(const ui::Rgb& mixed);
double luminance(const ui::Rgb& color);
// "#000000" over a light swatch (luminance above 128), else "#ffffff".
const char* caption_color(double luminance);
// The phase caption by the sum of the levels.
std::string brightness_caption(const ChannelPercents& levels);

// What a channel tile shows; throws std::invalid_argument when the colour cannot be read.
struct TileLook {
    std::string fill;      // the channel colour scaled by its level
    std::string percent;   // "42%"
    bool lit;              // level above 0: the percent in the accent colour
    std::string name;      // the first eight characters of the channel name
};
// A channel past the end of `names` shows an empty name; past `colors`, no colour to read.
TileLook tile_look(int level, size_t channel, const std::vector<std::string>& colors,
                   const std::vector<std::string>& names);
// The name's first eight characters, empty for a channel the list does not have.
std::string tile_name(size_t channel, const std::vector<std::string>& names);

}  // namespace korvelt
