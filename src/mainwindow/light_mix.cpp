/*
 * Computes the colours and captions of a light preview from channel percentages. mix_color adds up
 * the channels' light; its result can go through glare_color for a brighter spot, or through
 * luminance and caption_color for readable text. The functions hold no state, and colours are
 * matched to channels by index.
 */
#include "mainwindow/light_mix.h"

#include <algorithm>
#include <stdexcept>

#include "editor/timeline_render.h"
#include "slots/scale_color.h"
#include "util/utf8.h"

namespace korvelt {

namespace {

const std::string& color_of(size_t channel, const std::vector<std::string>& colors) {
    if (channel >= colors.size()) throw std::invalid_argument("no colour for channel " + std::to_string(channel + 1));
    return colors[channel];
}

}  // namespace

ui::Rgb mix_color(const ChannelPercents& levels, const std::vector<std::string>& colors) {
    double r = 0.0, g = 0.0, b = 0.0;
    for (size_t i = 0; i < levels.size(); ++i) {
        // Dark channels are skipped before the colour lookup, so a missing colour throws only for
        // a channel that is lit.
        if (levels[i] == 0) continue;
        const auto rgb = _scale_color(color_of(i, colors), 1.0);  // the colour as it is
        const double factor = levels[i] / 100.0;
        r += rgb[0] * factor;
        g += rgb[1] * factor;
        b += rgb[2] * factor;
    }
    // Sums are truncated, then capped: white at 60 plus pure red at 50 gives red 153 + 127.5 =
    // 280.5, cut to 280 and capped at 255.
    auto total = [](double sum) { return std::min(static_cast<int>(sum), 255); };
    return {total(r), total(g), total(b)};
}

ui::Rgb glare_color(const ui::Rgb& mixed) {
    return {std::min(mixed.r + 80, 255), std::min(mixed.g + 80, 255), std::min(mixed.b + 80, 255)};
}

double luminance(const ui::Rgb& c) { return c.r * 0.299 + c.g * 0.587 + c.b * 0.114; }

// Pure green has luminance 149.7 and gets black text; pure red has 76.2 and gets white.
const char* caption_color(double lum) { return lum > 128 ? "#000000" : "#ffffff"; }

// The bands apply to the sum over all channels, not the average: two channels at 50 make 100,
// already the twilight band.
std::string brightness_caption(const ChannelPercents& levels) {
    long long total = 0;
    for (int level : levels) total += level;
    if (total == 0) return "💤 SYSTEM STANDBY (LIGHTS OFF)";
    if (total < 100) return "🌑 DEEP ECLIPSE";
    if (total < 250) return "🌒 TWILIGHT PHASE";
    if (total < 400) return "🌔 OVERCAST DAYLIGHT";
    if (total < 800) return "🌕 HIGH SUNSHINE";
    return "☀️ MAX RADIATION WARNING";
}

std::string tile_name(size_t channel, const std::vector<std::string>& names) {
    return channel < names.size() ? utf8_prefix(names[channel], 8) : std::string();
}

// The colour is looked up even at level 0, so a missing one throws here, while a missing name just
// leaves the tile's name empty.
TileLook tile_look(int level, size_t channel, const std::vector<std::string>& colors,
                   const std::vector<std::string>& names) {
    return TileLook{editor::scaled_color(color_of(channel, colors), level / 100.0), std::to_string(level) + "%", level > 0,
                    tile_name(channel, names)};
}

}  // namespace korvelt
