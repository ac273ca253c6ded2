#pragma once
// A vertically scrolling frame. Children go into its inner frame (create them with the
// scrollable frame as master); layout and destroy act on the whole widget. The wheel
// scrolls it while the pointer is over it or its children. Options: fg_color,
// border_color, border_width, corner_radius, width, height (the visible area),
// label_text, label_fg_color, label_text_color, label_font, scrollbar_button_color,
// scrollbar_button_hover_color.

#include <utility>

#include "ui/widget.h"

namespace korvelt::ui {

class ScrollableFrame : public Widget {
public:
    static constexpr const char* KIND = "ScrollableFrame";
    ScrollableFrame() = default;
    ScrollableFrame(const Widget& master, const Options& options = {});
    explicit ScrollableFrame(std::shared_ptr<detail::State> state) : Widget(std::move(state)) {}

    // The visible part as fractions of the content height (top, bottom).
    std::pair<double, double> yview() const;
    void yview_moveto(double fraction);
};

}  // namespace korvelt::ui
