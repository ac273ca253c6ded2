#pragma once
// The base of every kit widget: a handle to a Tk widget and its kit state.
//
// Handles are cheap to copy and never own the Tk widget: the widget lives until it is
// destroyed (by destroy() or with its master), and a handle may outlive it. Methods on a
// destroyed widget throw ui::Error (destroy() and winfo_exists() never do). Callbacks
// given to a widget are deleted with it.

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "tk/events.h"
#include "ui/value.h"

namespace korvelt::ui {

// What a bound handler receives (Tk's % fields; 0 or "" where the event has none).
struct Event {
    std::string widget;  // the Tk path the event went to
    int x = 0, y = 0;
    int x_root = 0, y_root = 0;
    int delta = 0;  // wheel
    int width = 0, height = 0;
    std::string keysym;
    std::string char_;
    std::string detail;
};

// A handler returns "break" to stop later handlers and the built-in behaviour.
using Handler = std::function<std::string(const Event&)>;

namespace detail {
class State;
}

class Widget {
public:
    Widget() = default;
    // The kit widget at this Tk path, or a plain Tk widget (kind "tk.<Class>").
    Widget(const std::string& path);
    Widget(const char* path) : Widget(std::string(path)) {}
    explicit Widget(std::shared_ptr<detail::State> state) : state_(std::move(state)) {}

    const std::string& path() const;
    // "Frame", "Button", "Label", "Entry", "ComboBox", "CheckBox", "RadioButton", "Slider",
    // "ProgressBar", "ScrollableFrame", "TextBox", "Calendar", "Toplevel", "Root".
    std::string kind() const;
    bool winfo_exists() const;
    bool is_null() const { return !state_; }
    // The same Tk widget.
    bool operator==(const Widget& other) const;

    // Options by name; unknown names and wrong types throw ui::Error, and a failed
    // configure leaves the widget as it was.
    void configure(const Options& options);
    Value cget(const std::string& key) const;

    void destroy();
    // Kit and plain children in creation order, without the kit's internal parts.
    std::vector<Widget> winfo_children() const;
    Widget winfo_toplevel() const;
    Widget master() const;

    // Layout with Tk's options; {a, b} gives padx/pady pairs, "in" another master path.
    void pack(const Options& options = {});
    void grid(const Options& options = {});
    void place(const Options& options = {});
    void pack_forget();
    void grid_forget();
    void grid_remove();
    void place_forget();
    // Act on the area holding the children (for a scrollable frame, its inner frame).
    void grid_rowconfigure(int index, const Options& options);
    void grid_columnconfigure(int index, const Options& options);
    void grid_propagate(bool on);
    void pack_propagate(bool on);

    void lift();
    void focus_set();
    // A timer that does nothing once the widget is gone.
    tk::TimerId after(int ms, std::function<void()> fn) const;
    void after_cancel(tk::TimerId id) const;
    void update() const;
    void update_idletasks() const;

    // Adds a handler (fn(Event) or fn(), returning void or "break") beside the earlier ones
    // and the kit's own; <Enter>/<Leave> describe the widget as a whole.
    template <class F>
    std::string bind(const std::string& event, F fn);
    // Removes every handler bound to `event` through this handle's widget.
    void unbind(const std::string& event);
    // Removes the one handler that bind() returned, leaving the others.
    void unbind(const std::string& event, const std::string& handler);

    int winfo_width() const;
    int winfo_height() const;
    int winfo_reqwidth() const;
    int winfo_reqheight() const;
    int winfo_x() const;
    int winfo_y() const;
    int winfo_rootx() const;
    int winfo_rooty() const;

    // Kind tests and conversions for tree walks: w.is<ui::Entry>(), w.as<ui::Entry>().
    template <class T>
    bool is() const {
        return state_ && kind() == T::KIND;
    }
    template <class T>
    T as() const {
        if (!is<T>()) throw Error("widget " + path_or_null() + " is not a " + T::KIND);
        return T(state_);
    }

    // The Tk path children are created in, and a fresh path there for a plain Tk child.
    std::string content_path() const;
    std::string child_path(const std::string& hint = "w") const;

    const std::shared_ptr<detail::State>& state_ptr() const { return state_; }

protected:
    detail::State& live() const;
    std::string bind_handler(const std::string& event, Handler fn);
    std::string path_or_null() const;

    std::shared_ptr<detail::State> state_;
};

template <class F>
std::string Widget::bind(const std::string& event, F fn) {
    if constexpr (std::is_invocable_v<F&, const Event&>) {
        using R = std::invoke_result_t<F&, const Event&>;
        if constexpr (std::is_void_v<R>) {
            return bind_handler(event, [fn = std::move(fn)](const Event& e) mutable {
                fn(e);
                return std::string();
            });
        } else {
            return bind_handler(event, [fn = std::move(fn)](const Event& e) mutable { return std::string(fn(e)); });
        }
    } else {
        static_assert(std::is_invocable_v<F&>, "a handler takes a ui::Event or nothing");
        using R = std::invoke_result_t<F&>;
        if constexpr (std::is_void_v<R>) {
            return bind_handler(event, [fn = std::move(fn)](const Event&) mutable {
                fn();
                return std::string();
            });
        } else {
            return bind_handler(event, [fn = std::move(fn)](const Event&) mutable { return std::string(fn()); });
        }
    }
}

}  // namespace korvelt::ui
