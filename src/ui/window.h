#pragma once
// Top-level windows: the root window "." and further top-levels, with the window
// manager operations the program uses. Option: fg_color (also "background").

#include <optional>
#include <string>

#include "ui/image.h"
#include "ui/widget.h"

namespace korvelt::ui {

class Window : public Widget {
public:
    Window() = default;
    explicit Window(std::shared_ptr<detail::State> state) : Widget(std::move(state)) {}

    void title(const std::string& text);
    std::string title() const;
    // "WxH", "WxH+X+Y" (negatives as "+-5") or "+X+Y".
    void geometry(const std::string& spec);
    std::string geometry() const;
    void resizable(bool width, bool height);
    void minsize(int width, int height);
    void transient(const Widget& master);
    // Takes the grab; false when Tk refuses (for example while the window is not viewable).
    bool grab_set();
    void grab_release();
    // attributes("-topmost", true)
    void attributes(const std::string& name, const Value& value);
    void overrideredirect(bool on);
    // Replaces what closing the window does (by default it is destroyed).
    void protocol(const std::string& name, Command fn);
    void iconphoto(bool as_default, const Image& image);
    void focus_force();
    void withdraw();
    void deiconify();
    // "normal", "iconic", "withdrawn", ...
    std::string state() const;
    // Runs the event loop until this window is destroyed.
    void wait_window();
    // The clipboard's text; nothing when it is empty or not text.
    std::optional<std::string> clipboard_get() const;
};

// The application's main window ("."). Needs the Tk runtime (tk::init).
class Root : public Window {
public:
    static constexpr const char* KIND = "Root";
    Root() : Root(Options{}) {}
    Root(std::initializer_list<Opt> options) : Root(Options(options)) {}
    explicit Root(const Options& options);
    explicit Root(std::shared_ptr<detail::State> state) : Window(std::move(state)) {}
};

class Toplevel : public Window {
public:
    static constexpr const char* KIND = "Toplevel";
    Toplevel() = default;
    explicit Toplevel(const Widget& master, const Options& options = {});
    explicit Toplevel(std::shared_ptr<detail::State> state) : Window(std::move(state)) {}
};

// Sets the one appearance before any widget exists; only "dark" is built.
void set_appearance_mode(const std::string& mode);

}  // namespace korvelt::ui
