#pragma once
// Inside the kit: the state behind every widget handle. Not for callers outside ui/.
//
// Every Tk window of a kit widget carries the binding tag "KvKit" first, so the kit's
// own hover, press and redraw handling runs before (and regardless of) the handlers a
// caller adds to the widget's own tag (ui/dispatch.cpp).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tk/callbacks.h"
#include "ui/registry.h"
#include "ui/value.h"

namespace korvelt::ui::detail {

struct OptionSpec {
    std::string name;
    Value fallback;
};
using OptionTable = std::vector<OptionSpec>;

enum class Role { OUTER, CONTENT, PART };  // declared in ui/registry.h

// What the dispatcher hands a state: the event kind and Tk's fields.
enum class Ev { ENTER, LEAVE, PRESS, RELEASE, MOTION, CONFIGURE, FOCUS_IN, FOCUS_OUT };

class State : public std::enable_shared_from_this<State> {
public:
    virtual ~State() = default;

    std::string path;         // the outer Tk window
    std::string master_path;  // the Tk window it was created in
    std::string toplevel;
    unsigned long seq = 0;  // creation order
    bool alive = true;
    std::string bg;  // what shows behind it: the master's effective fill
    bool hovered = false;
    Options options;  // options set by the caller (the rest are the table's)
    std::vector<std::string> parts;
    std::map<std::string, std::vector<std::string>> user_commands;  // event -> Tcl commands
    std::vector<std::string> own_commands;                           // the kit's, per widget

    virtual std::string kind() const = 0;
    virtual const OptionTable& table() const = 0;
    virtual std::string content() const { return path; }
    // Creates the Tk windows once the options are set.
    virtual void build() = 0;
    // Applies changed options; `changed` holds their names (empty: everything).
    virtual void restyle(const std::vector<std::string>& changed) = 0;
    virtual void on_event(const std::string& /*part*/, Ev /*ev*/, const tk::Args& /*args*/) {}
    // A wheel turn over this widget or its children (negative: up); true when used.
    virtual bool on_wheel(int /*steps*/) { return false; }
    // Another name for an option (for example "background" for "fg_color").
    virtual std::string canonical(const std::string& key) const { return key; }
    // The windows a caller's binding for `event` goes on.
    virtual std::vector<std::string> bind_targets(const std::string& event) const;
    virtual std::string focus_target() const { return path; }
    // What "transparent" children of this widget show.
    virtual std::string content_fill() const { return fill(); }
    // Options computed when not set (for example a hover colour from the fill).
    virtual Value computed(const std::string& key) const;
    virtual void destroyed() {}
    // Plain Tk widgets answer configure/cget themselves.
    virtual bool plain() const { return false; }

    // Option access (validated names; wrong types throw ui::Error).
    const Value& opt(const std::string& key) const;
    std::string str(const std::string& key) const { return opt(key).str(); }
    int integer(const std::string& key) const;
    double num(const std::string& key) const { return opt(key).num(); }
    bool flag(const std::string& key) const { return opt(key).boolean(); }
    Font font(const std::string& key) const;
    // A colour option, with "transparent" resolved to what shows behind the widget.
    std::string color(const std::string& key) const;
    bool disabled() const { return str("state") == "disabled"; }
    std::string fill() const;  // own fg_color, or bg when transparent
    bool has_option(const std::string& key) const;
    // Stores options after checking their names; reports which ones changed.
    void set_options(const Options& given, std::vector<std::string>* changed);
    Value get(const std::string& key) const;
    // Runs the "command" option with `args` from a copy: it may reconfigure or destroy
    // the widget, so nothing may touch the widget after it.
    template <class... A>
    void run_command(const A&... args) const {
        Value command = opt("command");
        command.call(args...);
    }

    // Registers an internal Tk window (its events come to on_event).
    void add_part(const std::string& part_path, Role role, const std::string& tk_class);
    // Repaints this widget's children after its content fill changed.
    void propagate_fill();

    std::shared_ptr<State> self() { return shared_from_this(); }
};

// Registers a Tcl command living as long as the widget.
std::string own_command(State& state, tk::Callback fn);

inline bool changed_any(const std::vector<std::string>& changed, std::initializer_list<const char*> keys) {
    if (changed.empty()) return true;
    for (const auto& c : changed)
        for (const char* k : keys)
            if (c == k) return true;
    return false;
}

}  // namespace korvelt::ui::detail
