#pragma once
// A horizontal slider. Options: from, to, number_of_steps (0: continuous), width,
// height, fg_color (track), progress_color, button_color, button_hover_color, command
// (called with the value when the user moves the knob), state.

#include "ui/widget.h"

namespace korvelt::ui {

class Slider : public Widget {
public:
    static constexpr const char* KIND = "Slider";
    Slider() = default;
    Slider(const Widget& master, const Options& options = {});
    explicit Slider(std::shared_ptr<detail::State> state) : Widget(std::move(state)) {}

    // Moves the knob to the nearest step (clamped to the range); runs no command.
    void set(double value);
    double get() const;
};

// The step value nearest to `value` (halfway ties to the even step), clamped to the
// range; continuous when steps <= 0.
double snap_to_step(double value, double from, double to, int steps);

}  // namespace korvelt::ui
