/*
 * Builds windows, labels and buttons that share one randomly drawn theme. cyber_window draws the
 * theme and hands it back with the window; the caller passes it on to cyber_label and cyber_button
 * so that the parts match, and lays those out itself. cyber_message follows that path for a
 * complete window.
 */
#include "dialogs/cyber_ui.h"

#include <stdexcept>

#include "tk/interp.h"

namespace korvelt::dialogs {

namespace detail {
// Called first in the window, label and button factories, before a widget is made, so a call from
// the wrong thread leaves nothing half built.
void require_gui_thread(const char* what) {
    if (!tk::on_gui_thread())
        throw std::logic_error(std::string(what) + " called off the GUI thread; dialogs open on the GUI thread only");
}
}  // namespace detail

ui::Font to_font(const FontSpec& spec) {
    return ui::Font(std::string(spec.family), spec.size, std::string(spec.weight));
}

ThemedWindow cyber_window(const ui::Widget& parent, const std::string& title, const std::string& geometry) {
    detail::require_gui_thread("cyber_window");
    // Drawn anew for each window, so two windows open together can differ in colour.
    Theme theme = random_theme();
    ui::Toplevel window(parent.is_null() ? ui::Widget(".") : parent);
    window.title(title);
    window.geometry(geometry);
    window.configure({{"fg_color", theme.panel}});
    return {window, std::move(theme)};
}

ui::Label cyber_label(const ui::Widget& parent, const std::string& text, const Theme& theme, int size, bool accent) {
    detail::require_gui_thread("cyber_label");
    return ui::Label(parent, {{"text", text},
                              {"text_color", accent ? theme.accent : theme.text},
                              {"font", ui::Font(theme.font, size, accent ? "bold" : "normal")}});
}

ui::Button cyber_button(const ui::Widget& parent, const std::string& text, ui::Command command, const Theme& theme) {
    detail::require_gui_thread("cyber_button");
    return ui::Button(parent, {{"text", text},
                               {"fg_color", theme.button},
                               {"hover_color", theme.hover},
                               {"text_color", theme.text},
                               {"border_color", theme.border},
                               {"border_width", 1},
                               {"font", ui::Font(theme.font, 11, "bold")},
                               {"command", std::move(command)}});
}

ui::Toplevel cyber_message(const ui::Widget& parent, const std::string& title, const std::string& text,
                           const std::string& /*kind*/) {
    auto [window, theme] = cyber_window(parent, title, "420x220");
    cyber_label(window, text, theme, 12).pack({{"pady", 45}});
    // The closure keeps its own copy of the window handle, since the local one is gone once this
    // function returns, before OK can be pressed.
    cyber_button(window, "OK", [window]() mutable { window.destroy(); }, theme).pack({{"pady", 10}});
    return window;
}

}  // namespace korvelt::dialogs
