#include "dialogs/messagebox.h"

#include <memory>
#include <optional>

#include "dialogs/box_style.h"
#include "tk/callbacks.h"
#include "tk/events.h"
#include "tk/interp.h"
#include "tk/operation.h"
#include "ui/button.h"
#include "ui/frame.h"
#include "ui/label.h"
#include "ui/window.h"
#include "util/console.h"

namespace korvelt::dialogs {

namespace {

ui::Widget g_parent;

// Places the box over the parent; on any failure the window manager places it.
void centre_over(ui::Toplevel& box, const ui::Widget& parent) {
    try {
        parent.update_idletasks();
        box.geometry(box_geometry(parent.winfo_rootx(), parent.winfo_rooty(), parent.winfo_width(),
                                  parent.winfo_height()));
    } catch (const std::exception&) {
    }
}

// Builds and shows one box and, unless `wait` is false, waits until it is gone; the answer of
// YES or NO, if any.
std::optional<bool> cyber_box(const std::string& title, const std::string& message, bool ask, ui::Widget parent,
                              bool wait = true) {
    if (parent.is_null()) parent = g_parent;
    const BoxColors colors = draw_box_colors();

    ui::Toplevel box(parent.is_null() ? ui::Widget(".") : parent, {{"fg_color", colors.bg}});
    box.title(title);
    box.geometry(std::to_string(BOX_WIDTH) + "x" + std::to_string(BOX_HEIGHT));
    box.resizable(false, false);
    if (!parent.is_null()) centre_over(box, parent);
    box.lift();
    box.focus_force();
    // A box over a grabbed dialog hands the grab back when it closes, so the dialog stays modal.
    const std::string earlier_grab = tk::call({"grab", "current"});
    box.grab_set();  // without the grab the box still blocks its caller

    ui::Frame frame(box, {{"fg_color", colors.bg},
                          {"border_width", 2},
                          {"border_color", colors.neon},
                          {"corner_radius", 12}});
    frame.pack({{"fill", "both"}, {"expand", true}, {"padx", 8}, {"pady", 8}});

    // The button row is packed first, at the bottom, so a long message can only take the
    // space left between heading and buttons and never pushes the buttons out of the box.
    // The row keeps clear of the frame's rounded border: 12 of the buttons' 15 pixels
    // below are the row's own margin.
    auto result = std::make_shared<std::optional<bool>>();
    ui::Frame row(frame, {{"fg_color", "transparent"}, {"corner_radius", 0}});
    row.pack({{"side", "bottom"}, {"pady", ui::Pad{0, 12}}});
    const ui::Pad button_pady{15, 3};
    if (ask) {
        ui::Button yes(row, {{"text", "YES"},
                             {"fg_color", colors.button},
                             {"hover_color", colors.neon},
                             {"width", 100},
                             {"command", [result, box]() mutable {
                                  *result = true;
                                  box.destroy();
                              }}});
        yes.pack({{"side", "left"}, {"padx", 50}, {"pady", button_pady}});
        ui::Button no(row, {{"text", "NO"},
                            {"fg_color", std::string(NO_FILL)},
                            {"hover_color", std::string(NO_HOVER)},
                            {"width", 100},
                            {"command", [result, box]() mutable {
                                 *result = false;
                                 box.destroy();
                             }}});
        no.pack({{"side", "right"}, {"padx", 50}, {"pady", button_pady}});
    } else {
        ui::Button ok(row, {{"text", "OK"},
                            {"fg_color", colors.button},
                            {"hover_color", colors.neon},
                            {"width", 100},
                            {"height", 28},
                            {"corner_radius", 6},
                            {"command", [box]() mutable { box.destroy(); }}});
        ok.pack({{"pady", button_pady}});
    }

    ui::Label heading(frame, {{"text", "⚡ " + title},
                              {"text_color", colors.title},
                              {"font", {"Consolas", 16, "bold"}}});
    heading.pack({{"pady", ui::Pad{20, 10}}});
    ui::Label text(frame, {{"text", message},
                           {"text_color", colors.text},
                           {"font", {"Consolas", 11}},
                           {"wraplength", 360},
                           {"justify", "center"},
                           {"anchor", "n"}});  // cut short, a long message still shows its start
    text.pack({{"pady", 10}});

    // Bound in Tk itself, so it runs however the box goes; it goes with the box.
    const std::string path = box.path();
    const std::string on_destroy = tk::bind(path, "<Destroy>", {"%W"}, [path, earlier_grab](const tk::Args& a) {
        if (a.empty() || a[0] != path || earlier_grab.empty()) return;
        if (tk::call({"winfo", "exists", earlier_grab}) == "1") tk::try_call({"grab", "set", earlier_grab});
    });
    tk::delete_with_widget(path, {on_destroy});
    if (wait) box.wait_window();
    return *result;
}

bool refuse_off_gui_thread(const std::string& title) {
    if (tk::on_gui_thread()) return false;
    console::error_line("❌ [DIALOGS] message box \"" + title +
                        "\" was asked for off the GUI thread (a worker thread, or before Tk started); "
                        "not shown: boxes open on the GUI thread only");
    return true;
}

// While a long operation runs, the box is shown and the caller goes on: waiting for its OK
// would hold that operation's next step until the box was closed.
void show(const std::string& title, const std::string& message, const ui::Widget& parent) {
    if (refuse_off_gui_thread(title)) return;
    cyber_box(title, message, false, parent, !tk::busy_with());
}

}  // namespace

void set_messagebox_parent(const ui::Widget& parent) { g_parent = parent; }

void showinfo(const std::string& title, const std::string& message, const ui::Widget& parent) {
    show(title, message, parent);
}
void showwarning(const std::string& title, const std::string& message, const ui::Widget& parent) {
    show(title, message, parent);
}
void showerror(const std::string& title, const std::string& message, const ui::Widget& parent) {
    show(title, message, parent);
}

bool askyesno(const std::string& title, const std::string& message, const ui::Widget& parent) {
    if (refuse_off_gui_thread(title)) return false;
    if (const auto busy = tk::busy_with()) {  // callers refuse first; this keeps a forgotten one from nesting
        console::error_line("❌ [DIALOGS] question \"" + title + "\" not asked: " + *busy + " is still running");
        return false;
    }
    return cyber_box(title, message, true, parent).value_or(false);
}

}  // namespace korvelt::dialogs
