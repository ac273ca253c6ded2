#pragma once
// Themed window factories: a top-level window in a random theme, labels and buttons in
// that theme, a message window that returns at once and the firmware-file picker.
// None of them takes the input grab. GUI thread only: elsewhere they throw
// std::logic_error.

#include <optional>
#include <string>
#include <vector>

#include "dialogs/theme.h"
#include "dialogs/theme_tables.h"
#include "ui/button.h"
#include "ui/font.h"
#include "ui/label.h"
#include "ui/window.h"

namespace korvelt::dialogs {

struct ThemedWindow {
    ui::Toplevel window;
    Theme theme;
};

// A new top-level window (owned by `parent`, or the root when it is null) titled `title`,
// sized by `geometry` ("WxH"; the window manager places it), filled with a new theme's panel.
ThemedWindow cyber_window(const ui::Widget& parent, const std::string& title, const std::string& geometry = "420x220");

// Not laid out. Accent: the theme's accent colour in bold; otherwise its text colour.
ui::Label cyber_label(const ui::Widget& parent, const std::string& text, const Theme& theme, int size = 12,
                      bool accent = false);

// Not laid out. Theme fill, hover, text and border colours, border width 1, bold size 11.
ui::Button cyber_button(const ui::Widget& parent, const std::string& text, ui::Command command, const Theme& theme);

// A 420x220 window with `text` and an "OK" that closes it; returned without waiting.
// Every `kind` gives the same window.
ui::Toplevel cyber_message(const ui::Widget& parent, const std::string& title, const std::string& text,
                           const std::string& kind = "info");

// One button per file (texts shown as given, in order); blocks, with the event loop running,
// until the picker is gone. The chosen entry, or nothing when it was closed without a choice.
std::optional<std::string> cyber_firmware_picker(const ui::Widget& parent, const std::vector<std::string>& files);

// A table font as a kit font.
ui::Font to_font(const FontSpec& spec);

namespace detail {
// Throws std::logic_error naming `what` when not on the GUI thread.
void require_gui_thread(const char* what);
}

}  // namespace korvelt::dialogs
