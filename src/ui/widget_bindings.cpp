// Handlers a caller binds to a widget: added beside the kit's own and earlier ones, each a
// Tcl command whose result code stops the event's later handlers when it asks to.

#include "tk/callbacks.h"
#include "tk/interp.h"
#include "ui/state.h"
#include "ui/widget.h"

namespace korvelt::ui {

using detail::State;

// Wraps a handler in a Tcl command, appends a script calling it to every target window of the
// widget, and records the command name under the event. When the event fires, Tk fills in the %
// fields, the command turns them into an Event, and a "break" result becomes TCL_BREAK, which ends
// the rest of the script and the later binding tags. The two unbind methods undo this, using the
// recorded names or the one returned here.
std::string Widget::bind_handler(const std::string& event, Handler fn) {
    State& st = live();
    // The command holds the State weakly, so a binding does not keep it alive, and an event
    // arriving late is ignored.
    std::weak_ptr<State> weak = state_;
    bool crossing = event == "<Enter>" || event == "<Leave>";
    std::string cmd = tk::command_with_code([weak, fn = std::move(fn), crossing](const tk::Args& a) {
        auto s = weak.lock();
        if (!s || !s->alive) return TCL_OK;
        Event e;
        auto field = [&](size_t i) { return i < a.size() ? a[i] : std::string(); };
        e.widget = field(0);
        e.x = tk::to_int_or_zero(field(1));
        e.y = tk::to_int_or_zero(field(2));
        e.x_root = tk::to_int_or_zero(field(3));
        e.y_root = tk::to_int_or_zero(field(4));
        e.delta = tk::to_int_or_zero(field(5));
        e.width = tk::to_int_or_zero(field(6));
        e.height = tk::to_int_or_zero(field(7));
        e.keysym = field(8);
        e.char_ = field(9);
        e.detail = field(10);
        // Crossings between the widget's own windows are not crossings of the widget.
        if (crossing && !s->plain() && e.widget == s->path && e.detail == "NotifyInferior") return TCL_OK;
        return fn(e) == "break" ? TCL_BREAK : TCL_OK;
    });
    // The order must match the field() indexes above: %W is 0, %x is 1, and so on to %d at 10.
    // Adding a field means changing both places.
    const std::string script = tk::list_text({cmd, "%W", "%x", "%y", "%X", "%Y", "%D", "%w", "%h", "%K", "%A", "%d"});
    std::vector<std::string> targets = st.plain() ? std::vector<std::string>{st.path} : st.bind_targets(event);
    // The leading "+" makes Tk append to the window's script for this event; without it, earlier
    // handlers would be replaced.
    for (const auto& t : targets) tk::call({"bind", t, event, "+" + script});
    st.user_commands[event].push_back(cmd);
    return cmd;
}

void Widget::unbind(const std::string& event) {
    State& st = live();
    std::vector<std::string> targets = st.plain() ? std::vector<std::string>{st.path} : st.bind_targets(event);
    // An empty script removes the binding. This comes before the commands are deleted, so that no
    // script is left calling a command that is gone.
    for (const auto& t : targets) tk::call({"bind", t, event, ""});
    auto it = st.user_commands.find(event);
    if (it != st.user_commands.end()) {
        for (const auto& c : it->second) tk::delete_command(c);
        st.user_commands.erase(it);
    }
}

void Widget::unbind(const std::string& event, const std::string& handler) {
    State& st = live();
    std::vector<std::string> targets = st.plain() ? std::vector<std::string>{st.path} : st.bind_targets(event);
    for (const auto& t : targets) {
        // Tk keeps the handlers of one event as one script, a line per handler.
        const std::string script = tk::call({"bind", t, event});
        std::string kept;
        size_t start = 0;
        // With "<=" the last line is handled even without a newline after it; start then moves
        // past the size and the loop ends. An empty script gives one pass that keeps nothing.
        while (start <= script.size()) {
            size_t end = script.find('\n', start);
            if (end == std::string::npos) end = script.size();
            const std::string line = script.substr(start, end - start);
            // A line's first word is its command name. With the lines "h1 %W" and "h2 %W",
            // removing h1 keeps only "h2 %W"; the whole word is compared, so h1 does not match
            // h10.
            if (!line.empty() && line.substr(0, line.find(' ')) != handler) kept += (kept.empty() ? "" : "\n") + line;
            start = end + 1;
        }
        // If no line was kept, the empty text removes the binding altogether.
        tk::call({"bind", t, event, kept});
    }
    tk::delete_command(handler);
    auto it = st.user_commands.find(event);
    // Dropping the name here keeps a later unbind of the whole event from deleting the same
    // command again.
    if (it != st.user_commands.end()) std::erase(it->second, handler);
}

}  // namespace korvelt::ui
