#pragma once
// A small fixed-size dialog over the middle of the main window: a themed top-level window of
// `owner`, not resizable, transient for the main window, filled with `fill`. It takes the
// input grab once its layout is done; when Tk refuses the grab the dialog works without it.

#include <string>

#include "ui/window.h"

namespace korvelt::dialogs {

ui::Toplevel open_centred_modal(const ui::Widget& owner, const std::string& title, int width, int height,
                                const std::string& fill);

}  // namespace korvelt::dialogs
