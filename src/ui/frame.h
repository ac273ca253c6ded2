#pragma once
// A rounded frame. Options: fg_color (or "transparent"), border_color, border_width,
// corner_radius, width, height. Its children go straight into it.

#include "ui/widget.h"

namespace korvelt::ui {

class Frame : public Widget {
public:
    static constexpr const char* KIND = "Frame";
    Frame() = default;
    Frame(const Widget& master, const Options& options = {});
    explicit Frame(std::shared_ptr<detail::State> state) : Widget(std::move(state)) {}
};

}  // namespace korvelt::ui
