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

    // Shows five levels in percent (labels read 10-bit PWM, 0-1023).
    void set_levels(const std::vector<int>& levels);

    ProjectPtr project;  // whose channel names and colours the bars show; loaders replace it
    ui::Frame frame;
    std::vector<ui::Label> value_labels;
};

}  // namespace korvelt
