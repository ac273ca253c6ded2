#pragma once
// A radio button. Options: text (may span lines), value, variable (a StringVar shared by
// the group), command (runs on every click of an enabled button, also when it is
// selected already), fg_color, hover_color, border_color, text_color, font, state.
// Setting the variable from code selects the buttons with that value, running nothing.

#include "ui/widget.h"

namespace korvelt::ui {

class RadioButton : public Widget {
public:
    static constexpr const char* KIND = "RadioButton";
    RadioButton() = default;
    RadioButton(const Widget& master, const Options& options = {});
    explicit RadioButton(std::shared_ptr<detail::State> state) : Widget(std::move(state)) {}

    bool selected() const;
    // Selects it as a click would, without running the command.
    void select();
};

}  // namespace korvelt::ui
