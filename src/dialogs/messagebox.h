#pragma once
// The studio's modal message boxes: a fixed 420x220 dark box in random neon colours,
// centred over its parent, that takes the input grab and blocks its caller (the event
// loop keeps running, timers included) until it is closed.
//
// Only the GUI thread may open a box: from any other thread (or before Tk has started)
// nothing is shown, the call reports the mistake on standard error and returns (askyesno
// answers false).

#include <string>

#include "ui/widget.h"

namespace korvelt::dialogs {

// The window boxes open over when the caller names none (a null widget clears it).
void set_messagebox_parent(const ui::Widget& parent);

// One "OK" button; the three are the same box and differ only in the caller's intent.
void showinfo(const std::string& title, const std::string& message, const ui::Widget& parent = {});
void showwarning(const std::string& title, const std::string& message, const ui::Widget& parent = {});
void showerror(const std::string& title, const std::string& message, const ui::Widget& parent = {});

// "YES" and "NO"; true only for YES (NO and closing the window give false).
bool askyesno(const std::string& title, const std::string& message, const ui::Widget& parent = {});

}  // namespace korvelt::dialogs
