/*
 * Asks for one line of text in a window of its own and blocks until there is an answer. The
 * constructor just takes the options; get_input() builds the window and sends the buttons, the
 * keys and the close button to one `finish` handler. That handler stores the result and destroys
 * the window, which ends the wait.
 */
#include "ui/input_dialog.h"

#include <algorithm>

#include "tk/operation.h"
#include "ui/button.h"
#include "ui/entry.h"
#include "ui/frame.h"
#include "ui/label.h"
#include "ui/theme.h"
#include "ui/window.h"

namespace korvelt::ui {

InputDialog::InputDialog(const Options& options) : title_("Input") {
    for (const auto& o : options) {
        if (o.key == "title")
            title_ = o.value.str();
        else if (o.key == "text")
            text_ = o.value.str();
        else
            throw Error("InputDialog has no option \"" + o.key + "\"");
    }
}

std::optional<std::string> InputDialog::get_input() {
    if (asked_) return answer_;
    // Set before the busy check, so a call turned away there counts as the one asking: later calls
    // return the same empty answer.
    asked_ = true;
    if (tk::busy_with()) return answer_;  // waiting here would hold that operation; callers say so
    Root root;
    Toplevel win(root, {{"fg_color", theme::SURFACE}});
    win.title(title_);
    win.resizable(false, false);
    win.transient(root);

    // Each handler holds its own copy of `finish`, so the flag and the result are shared pointers;
    // plain captured values would differ from copy to copy.
    auto answered = std::make_shared<bool>(false);
    auto result = std::make_shared<std::optional<std::string>>();
    Label prompt(win, {{"text", text_}, {"wraplength", 320}, {"justify", "left"}, {"anchor", "w"}});
    prompt.pack({{"fill", "x"}, {"padx", 20}, {"pady", {20, 10}}});
    Entry field(win, {{"width", 320}});
    field.pack({{"fill", "x"}, {"padx", 20}});
    Frame row(win, {{"fg_color", TRANSPARENT}, {"height", 10}});
    row.pack({{"fill", "x"}, {"padx", 20}, {"pady", 20}});

    auto finish = [win, field, answered, result](bool ok) mutable {
        // The first answer counts. A second event would otherwise work on a window already
        // destroyed.
        if (*answered) return;
        *answered = true;
        // The text is read before destroy() takes the entry along. Cancelling leaves the result
        // without a value, while OK on an empty field still sets one.
        if (ok) *result = field.get();
        win.grab_release();
        win.destroy();
    };
    Button ok(row, {{"text", "OK"}, {"width", 100}, {"command", [finish]() mutable { finish(true); }}});
    Button cancel(row, {{"text", "Cancel"},
                        {"width", 100},
                        {"fg_color", theme::CONTROL},
                        {"command", [finish]() mutable { finish(false); }}});
    // Packing from the right gives Cancel the right edge; OK then lands to its left with a gap of
    // 10.
    cancel.pack({{"side", "right"}});
    ok.pack({{"side", "right"}, {"padx", {0, 10}}});
    win.protocol("WM_DELETE_WINDOW", [finish]() mutable { finish(false); });
    win.bind("<Return>", [finish]() mutable { finish(true); });
    win.bind("<Escape>", [finish]() mutable { finish(false); });

    // Centred over the main window.
    win.update_idletasks();
    // The requested size is valid after the idle tasks above have done the layout. With the main
    // window at x 100 and 1000 wide, a dialog of 360 goes to 100 + (1000 - 360) / 2 = 420;
    // negative positions become 0.
    int w = std::max(360, win.winfo_reqwidth()), h = win.winfo_reqheight();
    int x = root.winfo_rootx() + (root.winfo_width() - w) / 2, y = root.winfo_rooty() + (root.winfo_height() - h) / 2;
    win.geometry(std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(std::max(0, x)) + "+" +
                 std::to_string(std::max(0, y)));
    win.update();
    if (win.winfo_exists()) {  // an answer may already have closed it while it was drawn
        win.grab_set();  // refused grabs only make the dialog less modal
        win.focus_force();
        field.focus_set();
        win.wait_window();
    }
    answer_ = *result;
    return answer_;
}

}  // namespace korvelt::ui
