#pragma once
// The window manager's close request (WM_DELETE_WINDOW), sent as a window's close control does.

#include <X11/Xlib.h>

namespace korvelt::testing {

void send_close_request(Display* display, Window window);

}  // namespace korvelt::testing
