#pragma once
// A rounded button drawn on one canvas. Options: text, command, fg_color, hover_color
// (default: the fill lightened), text_color, text_color_disabled, border_color,
// border_width, corner_radius, width, height (minimums: longer text grows the button),
// font, anchor, state ("normal"/"disabled"), cursor.
//
// The command runs on release of the first mouse button over the button, never while
// disabled; it may destroy the button.

#include "ui/widget.h"

namespace korvelt::ui {

class Button : public Widget {
public:
    static constexpr const char* KIND = "Button";
    Button() = default;
    Button(const Widget& master, const Options& options = {});
    explicit Button(std::shared_ptr<detail::State> state) : Widget(std::move(state)) {}

    // Runs the command as a click would (nothing while disabled).
    void invoke();
};

}  // namespace korvelt::ui
