#pragma once
// Inside the kit: the base of the widgets drawn on one canvas, their outer window. It
// keeps the size they are drawn at and follows clicks on them.

#include "ui/state.h"

namespace korvelt::ui::detail {

class CanvasState : public State {
protected:
    // Creates the canvas at w x h over what shows behind the widget; `extra` adds options.
    void make_canvas(int w, int h, const tk::Words& extra = {});
    // Asks Tk for w x h; the widget is drawn at that size until Tk reports its real one.
    void request_size(int w, int h);
    // Keeps the canvas in the colour behind the widget.
    void follow_bg(const std::vector<std::string>& changed);
    // Takes the size a <Configure> of the canvas reports; true when it did (draw again).
    bool took_size(const std::string& part, Ev ev, const tk::Args& args);
    // Follows presses and releases of the first button: true on a release over the widget
    // that ends a press made while it was enabled, if it still is.
    bool completes_click(Ev ev, const tk::Args& args);

    int w_ = 0, h_ = 0;  // the size it is drawn at

private:
    int req_w_ = 0, req_h_ = 0;
    bool configured_ = false;  // Tk has reported a size
    bool pressed_ = false;
};

}  // namespace korvelt::ui::detail
