#pragma once
// What the pointer resting on a widget shows: the window's one tooltip, opened on enter with
// the text of that moment and closed on leave, and a look worn while the pointer is over it.

#include <functional>
#include <string>

#include "ui/value.h"
#include "ui/widget.h"

namespace korvelt {

// At most one tooltip is open at a time.
class TooltipService {
public:
    virtual ~TooltipService() = default;
    // Replaces any open tooltip; an empty text leaves none open.
    virtual void show_tooltip(int x_root, int y_root, const std::string& text) = 0;
    virtual void hide_tooltip() = 0;
};

namespace ui {

// Adds an enter and a leave handler beside the widget's others. `text` is asked at each
// enter, so a text that changes (a language, a flag) shows at the next hover.
void bind_tooltip(Widget widget, TooltipService& tooltips, std::function<std::string()> text);

// Adds handlers that configure `on_enter` when the pointer comes and `on_leave` when it goes,
// whatever look the widget was given in between.
void bind_hover_look(Widget widget, Options on_enter, Options on_leave);

// The studio's pointer feedback: a border of 2 while the pointer is over the widget and of 1
// after it; with colours, the caption takes `enter_text_color` and then `leave_text_color`.
void bind_border_hover(Widget widget);
void bind_border_hover(Widget widget, const std::string& enter_text_color, const std::string& leave_text_color);

}  // namespace ui
}  // namespace korvelt
