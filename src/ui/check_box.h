#pragma once
// A check box. Options: text, font, text_color, text_color_disabled, fg_color (the box
// when checked), hover_color, border_color, variable (boolean), state, width, height.

#include "ui/widget.h"

namespace korvelt::ui {

class CheckBox : public Widget {
public:
    static constexpr const char* KIND = "CheckBox";
    CheckBox() = default;
    CheckBox(const Widget& master, const Options& options = {});
    explicit CheckBox(std::shared_ptr<detail::State> state) : Widget(std::move(state)) {}

    bool get() const;
};

}  // namespace korvelt::ui
