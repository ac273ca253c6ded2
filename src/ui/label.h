#pragma once
// A text (or image) label drawn on a canvas. Options: text (may hold "\n"), text_color,
// font, anchor (of the text inside the label), justify, wraplength, width, height
// (pixels, minimums), image, cursor, fg_color ("transparent" by default), corner_radius,
// ellipsis (true: a one-line text given less room than it asks for shows its start and "…").

#include "ui/widget.h"

namespace korvelt::ui {

class Label : public Widget {
public:
    static constexpr const char* KIND = "Label";
    Label() = default;
    Label(const Widget& master, const Options& options = {});
    explicit Label(std::shared_ptr<detail::State> state) : Widget(std::move(state)) {}
};

}  // namespace korvelt::ui
