#pragma once
// A small "✔ YES" / "❌ NO" question over the middle of the main window. It holds the input
// grab (when Tk grants it) but does not block its caller.

#include <functional>
#include <string>

#include "ui/window.h"

namespace korvelt::dialogs {

struct ConfirmLook {
    std::string title;
    int width = 340;
    int height = 160;
    std::string heading;        // the first line, in heading_color
    std::string heading_color;
    std::string question;       // below it
    int button_width = 115;
};

// Opens the question as a child of `owner`, centred on owner's top-level window. YES runs
// on_yes, which returns whether the question is done (then it closes); NO and the window's
// close control only close it.
ui::Toplevel open_confirm_dialog(const ui::Widget& owner, const ConfirmLook& look, std::function<bool()> on_yes);

}  // namespace korvelt::dialogs
