#pragma once
// Random colour themes for the dialog kit's windows, labels and buttons.

#include <cstddef>
#include <string>

namespace korvelt::dialogs {

struct Theme {
    std::string panel;   // window fill, list fill
    std::string accent;  // heading text
    std::string button;  // button fill
    std::string hover;   // button fill under the pointer
    std::string border;  // button border
    std::string text;    // ordinary label and button text
    std::string font;    // font family of labels and buttons

    bool operator==(const Theme&) const = default;
};

// The theme of CYBER_PRESETS[preset] on the panel colour THEME_PANEL_NAMES[panel].
Theme make_theme(std::size_t preset, std::size_t panel);

// A new theme: a uniform preset, then (independently) a uniform panel colour.
Theme random_theme();

}  // namespace korvelt::dialogs
