/*
 * Ties a tooltip or a change of look to a widget's <Enter> and <Leave> events. The border
 * functions build two option sets and leave the binding to bind_hover_look().
 */
#include "ui/hover.h"

namespace korvelt::ui {

void bind_tooltip(Widget widget, TooltipService& tooltips, std::function<std::string()> text) {
    // The service is captured by reference, so it must outlive the widget's handlers. Without a
    // `text` function an empty string is passed on, where calling it would throw.
    widget.bind("<Enter>", [&tooltips, text = std::move(text)](const Event& e) {
        tooltips.show_tooltip(e.x_root, e.y_root, text ? text() : std::string());
    });
    widget.bind("<Leave>", [&tooltips] { tooltips.hide_tooltip(); });
}

void bind_hover_look(Widget widget, Options on_enter, Options on_leave) {
    // The handlers hold the widget's state only weakly: they are the widget's own.
    std::weak_ptr<detail::State> weak = widget.state_ptr();
    widget.bind("<Enter>", [weak, on_enter = std::move(on_enter)] {
        // Once the state is gone lock() gives null and the handler does nothing.
        if (auto st = weak.lock()) Widget(st).configure(on_enter);
    });
    widget.bind("<Leave>", [weak, on_leave = std::move(on_leave)] {
        if (auto st = weak.lock()) Widget(st).configure(on_leave);
    });
}

void bind_border_hover(Widget widget) { bind_hover_look(std::move(widget), {{"border_width", 2}}, {{"border_width", 1}}); }

void bind_border_hover(Widget widget, const std::string& enter_text_color, const std::string& leave_text_color) {
    bind_hover_look(std::move(widget), {{"border_width", 2}, {"text_color", enter_text_color}},
                    {{"border_width", 1}, {"text_color", leave_text_color}});
}

}  // namespace korvelt::ui
