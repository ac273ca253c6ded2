#pragma once
// Drives the dialogs the way a user would: finds the open box under its owner, presses its
// buttons, or closes it through the window manager's WM_DELETE_WINDOW message.

// gtest comes before X11, whose macros (None, Bool, Status) clash with its names.
#include <gtest/gtest.h>
#include <tk.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/wm_close.h"
#include "tk/events.h"
#include "tk/interp.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/window.h"

namespace korvelt::testing {

// The newest kit top-level window directly under `owner`, or a null handle.
inline ui::Toplevel find_box(const ui::Widget& owner) {
    ui::Toplevel found;
    for (const ui::Widget& c : owner.winfo_children())
        if (c.is<ui::Toplevel>()) found = c.as<ui::Toplevel>();
    return found;
}

// The newest kit top-level window directly under `owner` with this title, or a null handle.
inline ui::Toplevel window_titled(const ui::Widget& owner, const std::string& title) {
    ui::Toplevel found;
    for (const ui::Widget& c : owner.winfo_children())
        if (c.is<ui::Toplevel>() && c.as<ui::Toplevel>().title() == title) found = c.as<ui::Toplevel>();
    return found;
}

inline void collect(const ui::Widget& w, std::vector<ui::Widget>& out) {
    for (const ui::Widget& c : w.winfo_children()) {
        out.push_back(c);
        collect(c, out);
    }
}

inline std::vector<ui::Widget> descendants(const ui::Widget& w) {
    std::vector<ui::Widget> out;
    collect(w, out);
    return out;
}

inline ui::Button find_button(const ui::Widget& w, const std::string& text) {
    for (const ui::Widget& c : descendants(w))
        if (c.is<ui::Button>() && c.cget("text").str() == text) return c.as<ui::Button>();
    return {};
}

inline std::vector<std::string> label_texts(const ui::Widget& w) {
    std::vector<std::string> out;
    for (const ui::Widget& c : descendants(w))
        if (c.is<ui::Label>()) out.push_back(c.cget("text").str());
    return out;
}

// Sends the window manager's close request to a top-level window, as its close control does.
inline void send_wm_delete(const ui::Widget& window) {
    Display* display = Tk_Display(Tk_MainWindow(tk::interp()));
    const Window wrapper = std::stoul(tk::call({"wm", "frame", window.path()}), nullptr, 16);
    korvelt::testing::send_close_request(display, wrapper);
}

// Minimises a top-level window the way a window manager does: Tk's wrapper around it (the
// parent of the window "wm frame" names while nothing reparents it) is unmapped and marked
// iconic behind Tk's back.
inline void minimise_as_window_manager(const ui::Widget& window) {
    Display* display = Tk_Display(Tk_MainWindow(tk::interp()));
    Window root = 0, wrapper = 0, *children = nullptr;
    unsigned int count = 0;
    XQueryTree(display, std::stoul(tk::call({"wm", "frame", window.path()}), nullptr, 16), &root, &wrapper,
               &children, &count);
    if (children) XFree(children);
    const Atom wm_state = XInternAtom(display, "WM_STATE", False);
    const long iconic[2] = {3, 0};  // IconicState, no icon window
    XChangeProperty(display, wrapper, wm_state, wm_state, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(iconic), 2);
    XUnmapWindow(display, wrapper);
    XFlush(display);
}

// A click on a widget as the pointer makes it: press and release at its corner.
inline void press(const ui::Widget& w) {
    tk::call({"update"});
    tk::call({"event", "generate", w.path(), "<ButtonPress-1>", "-x", 4, "-y", 4});
    tk::call({"event", "generate", w.path(), "<ButtonRelease-1>", "-x", 4, "-y", 4});
}

// Runs `act` on the box under `owner` once it is open and mapped (checked every 20 ms, for at most
// `tries` rounds); `seen` records whether a box was found.
inline void when_box_opens(const ui::Widget& owner, std::function<void(ui::Toplevel)> act, bool* seen = nullptr,
                           int tries = 150) {
    tk::after(20, [owner, act, seen, tries] {
        ui::Toplevel box = find_box(owner);
        // A user only meets a window once it is on the screen. A box is mapped while it
        // waits for its grab, before its buttons are made: an act that finds nothing to
        // press yet tries again.
        if (!box.is_null() && box.winfo_exists() && tk::call({"winfo", "ismapped", box.path()}) == "1") {
            try {
                act(box);
                if (seen) *seen = true;
                return;
            } catch (const std::exception&) {
                if (tries == 0) throw;
            }
        }
        if (tries > 0) when_box_opens(owner, act, seen, tries - 1);
    });
}

}  // namespace korvelt::testing

#undef None
#undef Bool
#undef Status
#undef Success
