#include "slots/channel_bars.h"

#include <algorithm>
#include <cmath>

#include "model/channels.h"
#include "ui/palette.h"

namespace korvelt {

ChannelBarsWidget::ChannelBarsWidget(const ui::Widget& master, ProjectPtr p) : project(std::move(p)) {
    frame = ui::Frame(master, {{"fg_color", BG_CARD}, {"corner_radius", 8}, {"height", 130}});
    for (int c = 0; c < NUM_CH; ++c) {
        frame.grid_columnconfigure(c, {{"weight", 1}});
        const std::string name = c < static_cast<int>(project->ch_names.size()) ? project->ch_names[c] : "";
        const std::string colour = c < static_cast<int>(project->ch_colors.size()) ? project->ch_colors[c] : FG_MAIN;
        ui::Label(frame, {{"text", name}, {"text_color", colour}, {"font", {"Consolas", 10, "bold"}}})
            .grid({{"row", 0}, {"column", c}, {"padx", 6}, {"pady", {8, 2}}});
        ui::Label value(frame, {{"text", "0"}, {"text_color", FG_MAIN}, {"font", {"Consolas", 11}}, {"width", 48}});
        value.grid({{"row", 1}, {"column", c}, {"pady", {0, 8}}});
        value_labels.push_back(value);
    }
    percentages.assign(value_labels.size(), 0.0);
}

void ChannelBarsWidget::set_all_brightness(const std::vector<double>& values) {
    for (size_t c = 0; c < percentages.size() && c < values.size(); ++c)
        percentages[c] = std::isnan(values[c]) ? 0.0 : std::clamp(values[c], 0.0, 100.0);
    for (size_t c = 0; c < value_labels.size(); ++c)
        value_labels[c].configure({{"text", std::to_string(static_cast<int>(percentages[c] * 1023 / 100))}});
}

}  // namespace korvelt
