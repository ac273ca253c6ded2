#pragma once
// The left panel's list of the edited profile's steps: time, five levels and an Edit button.

#include <vector>

#include "model/mode.h"
#include "ui/frame.h"

namespace korvelt {

class ModernStepList {
public:
    explicit ModernStepList(const ui::Widget& master);

    // One row per step of `mode` in time order.
    void refresh_steps(const Mode& mode);

    ui::Frame frame;
    std::vector<ui::Frame> rows;
};

}  // namespace korvelt
