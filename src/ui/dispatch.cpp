/*
 * Routes Tk events on kit windows to the state that owns each window, looked up by path when the
 * event arrives. One shared bind tag carries the pointer, size and focus handlers, while the wheel
 * handlers sit on "all" and climb from the window that got the event towards the root until a
 * state takes the step.
 */
#include "ui/dispatch.h"

#include <algorithm>

#include "tk/callbacks.h"
#include "tk/interp.h"
#include "ui/state.h"

namespace korvelt::ui::detail {

namespace {

void dispatch(Ev ev, const tk::Args& args) {
    if (args.empty()) return;
    Role role;
    auto st = owner(args[0], &role);
    if (!st || !st->alive) return;
    // args[1] is the crossing detail, so %d must stay second in the Enter and Leave field lists.
    // The hover flag changes before on_event runs, so the state can read it there.
    if (role == Role::OUTER && (ev == Ev::ENTER || ev == Ev::LEAVE)) {
        // Crossings into and out of the widget's own children don't leave the widget.
        bool inferior = args.size() > 1 && args[1] == "NotifyInferior";
        if (inferior) return;
        st->hovered = ev == Ev::ENTER;
    }
    tk::guarded("widget event", [&] { st->on_event(args[0], ev, args); });
}

void wheel(const std::string& path, int steps) {
    for (std::string p = path; !p.empty(); p = parent_of(p)) {
        auto st = owner(p);
        if (st && st->alive && st->on_wheel(steps)) return;
        // Checked after the root itself has had its chance to scroll.
        if (p == ".") return;
    }
}

}  // namespace

void ensure_dispatcher() {
    static bool done = false;
    if (done) return;
    done = true;
    const char* tag = "KvKit";
    auto on = [tag](const char* event, Ev ev, std::vector<std::string> fields) {
        tk::bind(tag, event, fields, [ev](const tk::Args& a) { dispatch(ev, a); });
    };
    on("<Enter>", Ev::ENTER, {"%W", "%d", "%x", "%y"});
    on("<Leave>", Ev::LEAVE, {"%W", "%d"});
    on("<ButtonPress-1>", Ev::PRESS, {"%W", "%x", "%y"});
    on("<ButtonRelease-1>", Ev::RELEASE, {"%W", "%x", "%y"});
    on("<B1-Motion>", Ev::MOTION, {"%W", "%x", "%y"});
    on("<Configure>", Ev::CONFIGURE, {"%W", "%w", "%h"});
    on("<FocusIn>", Ev::FOCUS_IN, {"%W", "%d"});
    on("<FocusOut>", Ev::FOCUS_OUT, {"%W", "%d"});
    tk::bind(tag, "<Destroy>", {"%W"}, [](const tk::Args& a) {
        if (a.empty()) return;
        Role role;
        auto st = owner(a[0], &role);
        // Only the outer window's end drops the state; a destroyed inner part leaves it
        // registered.
        if (st && role == Role::OUTER) forget(*st);
    });
    tk::bind("all", "<MouseWheel>", {"%W", "%D"}, [](const tk::Args& a) {
        if (a.size() < 2) return;
        int delta = tk::to_int_or_zero(a[1]);
        // Positive steps scroll down: delta 240 gives -2, -120 gives 1, and a small 30 still gives
        // -1.
        int steps = delta > 0 ? -std::max(1, delta / 120) : std::max(1, -delta / 120);
        if (delta != 0) wheel(a[0], steps);
    });
    tk::bind("all", "<Button-4>", {"%W"}, [](const tk::Args& a) {
        if (!a.empty()) wheel(a[0], -1);
    });
    tk::bind("all", "<Button-5>", {"%W"}, [](const tk::Args& a) {
        if (!a.empty()) wheel(a[0], 1);
    });
}

}  // namespace korvelt::ui::detail
