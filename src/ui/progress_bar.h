#pragma once
// A horizontal, determinate progress bar. Options: width, height, fg_color (track),
// progress_color, border_color, border_width, corner_radius.

#include "ui/widget.h"

namespace korvelt::ui {

class ProgressBar : public Widget {
public:
    static constexpr const char* KIND = "ProgressBar";
    ProgressBar() = default;
    ProgressBar(const Widget& master, const Options& options = {});
    explicit ProgressBar(std::shared_ptr<detail::State> state) : Widget(std::move(state)) {}

    // 0.0 to 1.0; larger values are kept and drawn full, negative ones drawn empty.
    void set(double fraction);
    double get() const;
};

}  // namespace korvelt::ui
