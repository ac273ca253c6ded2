#pragma once
// Inside the kit: the shared body of the entry and the combo box: a rounded canvas
// with a borderless Tk entry in it.

#include "ui/canvas_state.h"
#include "ui/draw.h"

namespace korvelt::ui::detail {

class FieldState : public CanvasState {
public:
    std::vector<std::string> bind_targets(const std::string& event) const override;
    std::string focus_target() const override { return inner; }
    void on_event(const std::string& part, Ev ev, const tk::Args& args) override;

    std::string inner;  // the Tk entry

protected:
    // Creates the canvas and the entry; `reserve` pixels on the right stay free.
    void build_field();
    // Applies size, colours, font and state; call from restyle.
    void style_field(const std::vector<std::string>& changed);
    // Draws the box and places the entry for the current size.
    virtual void layout();
    void layout_entry();
    virtual int reserve() const { return 0; }
    std::string text_color() const;
    std::string dimmed_text() const;
    // The Tk entry's state for the "state" option: "normal", "readonly" (shows its text,
    // takes no typing) or "disabled".
    std::string entry_state() const;
    // Runs fn with the entry writable, then puts its state back.
    void writable(const std::function<void()>& fn);

    RoundBox box_;
    std::string window_item_;
    bool focused_ = false;
};

// The options both kinds share, then `extra`.
OptionTable field_options(OptionTable extra);

}  // namespace korvelt::ui::detail
