#pragma once
// An editable combo box: a text field with a drop-down list. Options: values, variable
// (a StringVar: the field shows it, typing and picks write it), command (called with the
// picked text, only when the user picks from the list), width, height, font,
// dropdown_font, fg_color, border_color, border_width, text_color, button_color,
// button_hover_color, dropdown_fg_color, dropdown_text_color, dropdown_hover_color,
// corner_radius, state ("normal", "disabled", or "readonly": only picks change the text, and a
// click anywhere on the box opens the list).

#include "ui/widget.h"

namespace korvelt::ui {

class ComboBox : public Widget {
public:
    static constexpr const char* KIND = "ComboBox";
    ComboBox() = default;
    ComboBox(const Widget& master, const Options& options = {});
    explicit ComboBox(std::shared_ptr<detail::State> state) : Widget(std::move(state)) {}

    std::string get() const;
    // Shows any text, also one outside the values; runs no command.
    void set(const std::string& text);
    // Opens the drop-down list under the field (what a click on the arrow does).
    void open_dropdown();
};

}  // namespace korvelt::ui
