#pragma once
// "⚠️ CRITICAL SYSTEM ACTION": the confirmation before every stored slot on the board is
// deleted. It holds the input grab but does not block its caller.

#include <functional>

#include "ui/window.h"

namespace korvelt {

// Opens the window over `parent`. YES closes it and calls on_yes; NO and the window's close
// control close it and call on_no.
ui::Toplevel open_wipe_dialog(const ui::Widget& parent, std::function<void()> on_yes, std::function<void()> on_no);

}  // namespace korvelt
