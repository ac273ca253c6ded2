#pragma once
// The channel bars above the day editor: one bar per channel showing its current level.

#include <vector>

#include "model/project.h"
#include "ui/frame.h"
#include "ui/label.h"

namespace korvelt {

class ChannelBarsWidget {
public:
    ChannelBarsWidget(const ui::Widget& master, ProjectPtr project);

    // Shows the first five levels in percent, each limited to 0..100 (labels read 10-bit
    // PWM, 0-1023). The list may hold fractions.
    void set_all_brightness(const std::vector<double>& values);

    ProjectPtr project;  // whose channel names and colours the bars show; loaders replace it
    ui::Frame frame;
    std::vector<ui::Label> value_labels;
    std::vector<double> percentages;  // what each bar shows
};

}  // namespace korvelt
