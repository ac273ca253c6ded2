/*
 * Turns window operations into Tk commands and supplies the state behind the root window and
 * further top-levels. WindowState chooses colours, creates or adopts the Tk window and restyles it
 * when fg_color changes. A Toplevel gets its state through make, while the first Root fills one in
 * by hand, registers it and then builds it; a later Root shares that state. Most Window methods
 * look up the path through live() and send one wm, grab or focus command.
 */
#include "ui/window.h"

#include <tcl.h>

#include "tk/events.h"
#include "tk/interp.h"
#include "ui/state.h"
#include "ui/theme.h"

namespace korvelt::ui {

namespace {

using namespace detail;

class WindowState : public State {
public:
    explicit WindowState(bool root = false) : root_(root) {}

    std::string kind() const override { return root_ ? Root::KIND : Toplevel::KIND; }

    const OptionTable& table() const override {
        static const OptionTable t = {{"fg_color", theme::WINDOW}};
        return t;
    }

    // Both Tk spellings of the background name the same option as fg_color; other keys pass
    // through unchanged.
    std::string canonical(const std::string& key) const override {
        return key == "background" || key == "bg" ? "fg_color" : key;
    }

    void build() override {
        // Tk creates "." itself when it starts, so a toplevel command is issued for the other
        // windows alone.
        if (!root_) {
            tk::call({"toplevel", path, "-background", fill(), "-highlightthickness", 0});
        }
        toplevel = path;
        add_part(path, Role::OUTER, root_ ? "Tk" : "Toplevel");
        restyle({});
    }

    void restyle(const std::vector<std::string>& changed) override {
        // Changes that leave fg_color alone stop here, so they neither send a Tk command nor reach
        // propagate_fill.
        if (!changed_any(changed, {"fg_color"})) return;
        tk::call({path, "configure", "-background", fill()});
        propagate_fill();
    }

    // A transparent fg_color is answered with the theme's window colour, so callers get a real
    // colour here.
    std::string content_fill() const override {
        std::string c = str("fg_color");
        return is_transparent(c) ? theme::WINDOW : c;
    }

    bool root_;
};

// Reads whatever the last Tcl command left in the interpreter, so call it before another command
// replaces that result.
std::string result_text() { return tk::to_utf8(Tcl_GetObjResult(tk::interp())); }

}  // namespace

void set_appearance_mode(const std::string& mode) {
    if (mode != "dark" && mode != "Dark") throw Error("only the dark appearance is built, not \"" + mode + "\"");
}

Root::Root(const Options& options) {
    if (!tk::initialized()) throw Error("the Tk runtime is not started");
    // A second Root takes over the existing state and applies its options to it, so both objects
    // control the same window.
    if (auto existing = detail::find(".")) {
        state_ = existing;
        configure(options);
        return;
    }
    auto st = std::make_shared<WindowState>(true);
    st->path = ".";
    st->toplevel = ".";
    st->set_options(options, nullptr);
    // Registration goes through the common start-up with a stand-in master: the root has none.
    st->bg = theme::WINDOW;
    detail::register_root(st);
    st->build();
    state_ = st;
}

Toplevel::Toplevel(const Widget& master, const Options& options)
    : Window(make<WindowState>(master, options)) {}

void Window::title(const std::string& text) { tk::call({"wm", "title", path(), text}); }
std::string Window::title() const { return tk::call({"wm", "title", path()}); }
void Window::geometry(const std::string& spec) { tk::call({"wm", "geometry", live().path, spec}); }
std::string Window::geometry() const { return tk::call({"wm", "geometry", live().path}); }
void Window::resizable(bool width, bool height) {
    tk::call({"wm", "resizable", live().path, width ? 1 : 0, height ? 1 : 0});
}
void Window::minsize(int width, int height) { tk::call({"wm", "minsize", live().path, width, height}); }
void Window::transient(const Widget& master) { tk::call({"wm", "transient", live().path, master.path()}); }
// A refusal by Tk comes back as false through try_call, where tk::call is used for operations
// without such a result.
bool Window::grab_set() { return tk::try_call({"grab", "set", live().path}); }
void Window::grab_release() { tk::try_call({"grab", "release", live().path}); }
void Window::attributes(const std::string& name, const Value& value) {
    tk::call({"wm", "attributes", live().path, name, value.word()});
}
void Window::overrideredirect(bool on) { tk::call({"wm", "overrideredirect", live().path, on ? 1 : 0}); }

void Window::protocol(const std::string& name, Command fn) {
    detail::State& st = live();
    // An empty fn still installs a handler that does nothing, so for WM_DELETE_WINDOW the close
    // button then leaves the window open.
    std::string cmd = detail::own_command(st, [fn = std::move(fn)](const tk::Args&) {
        if (fn) fn();
    });
    tk::call({"wm", "protocol", st.path, name, cmd});
}

void Window::iconphoto(bool as_default, const Image& image) {
    if (image.empty()) throw Error("iconphoto needs an image");
    // With -default, Tk also gives the icon to top-levels created later; without it, this window
    // alone gets it.
    if (as_default)
        tk::call({"wm", "iconphoto", live().path, "-default", image.name()});
    else
        tk::call({"wm", "iconphoto", live().path, image.name()});
}

void Window::focus_force() { tk::call({"focus", "-force", live().path}); }
void Window::withdraw() { tk::call({"wm", "withdraw", live().path}); }
void Window::deiconify() { tk::call({"wm", "deiconify", live().path}); }
std::string Window::state() const { return tk::call({"wm", "state", live().path}); }

void Window::wait_window() {
    // Held weakly so that waiting does not itself keep the state alive; an expired state and one
    // no longer alive both end the wait.
    std::weak_ptr<detail::State> weak = state_;
    if (!winfo_exists()) return;
    tk::wait_until([weak] {
        auto st = weak.lock();
        return !st || !st->alive;
    });
}

std::optional<std::string> Window::clipboard_get() const {
    if (!tk::try_call({"clipboard", "get", "-displayof", live().path})) return std::nullopt;
    // The successful clipboard command left its text as the interpreter's result, so it is fetched
    // before anything else runs.
    return result_text();
}

}  // namespace korvelt::ui
