/*
 * Asks a window to close by sending it a WM_PROTOCOLS client message that carries
 * WM_DELETE_WINDOW, so the program can run its own close handling.
 */
#include "support/wm_close.h"

namespace korvelt::testing {

void send_close_request(Display* display, Window window) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &ev);
    // XSendEvent leaves the request in Xlib's output buffer; the flush sends it out now.
    XFlush(display);
}

}  // namespace korvelt::testing
