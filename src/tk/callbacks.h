#pragma once
// C++ callbacks reachable from Tcl: commands, event bindings and the guard that keeps
// every exception on the C++ side of the Tcl boundary.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korvelt::tk {

using Args = std::vector<std::string>;
using Callback = std::function<void(const Args& args)>;
// A command whose return is its Tcl code: TCL_OK, or TCL_BREAK to end the event's bindings.
using CodeCallback = std::function<int(const Args& args)>;

// Runs fn, catching every exception: it is reported on standard error with `what`
// and the caller (the event loop) goes on. Returns false when fn threw.
bool guarded(std::string_view what, const std::function<void()>& fn);

// Registers a Tcl command that calls fn with its arguments (as UTF-8 texts).
// Returns the command's unique name. Exceptions from fn are reported, not propagated.
std::string command(Callback fn);
std::string command_with_code(CodeCallback fn);
// Registers under a fixed name (replacing an earlier command of that name).
void command_named(const std::string& name, Callback fn);
void delete_command(const std::string& name);

// Adds a handler for `event` on `tag` (a widget path, class or "all") beside the ones
// already bound. `fields` are Tk's % substitutions (for example {"%x", "%y"}), passed
// to fn as its arguments, each as one word. Returns the command name behind it.
std::string bind(const std::string& tag, const std::string& event, const std::vector<std::string>& fields,
                 Callback fn);

// Same for a canvas item or tag.
std::string bind_canvas_item(const std::string& canvas, const std::string& item, const std::string& event,
                             const std::vector<std::string>& fields, Callback fn);

// Deletes `commands` when the widget `path` is destroyed, so callbacks live as long
// as the widget they serve.
void delete_with_widget(const std::string& path, std::vector<std::string> commands);

}  // namespace korvelt::tk
