#include "tk/callbacks.h"

#include <atomic>
#include <exception>
#include <memory>

#include "tk/interp.h"
#include "util/console.h"

namespace korvelt::tk {

bool guarded(std::string_view what, const std::function<void()>& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        console::error_line("[callback] " + std::string(what) + " failed: " + e.what());
    } catch (...) {
        console::error_line("[callback] " + std::string(what) + " failed with an unknown error");
    }
    return false;
}

namespace {

std::atomic<unsigned long> g_next_id{1};

struct CommandData {
    CodeCallback fn;
    std::string name;
};

int trampoline(ClientData data, Tcl_Interp* in, int objc, Tcl_Obj* const objv[]) {
    auto* cmd = static_cast<CommandData*>(data);
    // A callback may delete its own command (or its widget); keep the data until it returns.
    Tcl_Preserve(data);
    Args args;
    args.reserve(static_cast<size_t>(objc > 0 ? objc - 1 : 0));
    for (int i = 1; i < objc; ++i) args.push_back(to_utf8(objv[i]));
    int code = TCL_OK;
    guarded(cmd->name, [&] { code = cmd->fn(args); });
    Tcl_ResetResult(in);
    Tcl_Release(data);
    return code;
}

void free_command(char* data) { delete reinterpret_cast<CommandData*>(data); }

void forget(ClientData data) { Tcl_EventuallyFree(data, free_command); }

std::string register_command(std::string name, CodeCallback fn) {
    auto* data = new CommandData{std::move(fn), name};
    Tcl_CreateObjCommand(interp(), name.c_str(), trampoline, data, forget);
    return name;
}

std::string fresh_name() { return "::korvelt::cb" + std::to_string(g_next_id++); }

CodeCallback always_ok(Callback fn) {
    return [fn = std::move(fn)](const Args& args) {
        fn(args);
        return TCL_OK;
    };
}

// The script Tk runs for an event: the command word followed by the % fields, made as a
// proper list so that Tk substitutes each field as one quoted word.
std::string binding_script(const std::string& cmd, const std::vector<std::string>& fields) {
    Words words{Word(cmd)};
    for (const auto& f : fields) words.emplace_back(f);
    return list_text(words);
}

}  // namespace

std::string command(Callback fn) { return register_command(fresh_name(), always_ok(std::move(fn))); }

std::string command_with_code(CodeCallback fn) { return register_command(fresh_name(), std::move(fn)); }

void command_named(const std::string& name, Callback fn) { register_command(name, always_ok(std::move(fn))); }

void delete_command(const std::string& name) { Tcl_DeleteCommand(interp(), name.c_str()); }

std::string bind(const std::string& tag, const std::string& event, const std::vector<std::string>& fields,
                 Callback fn) {
    std::string cmd = command(std::move(fn));
    call({"bind", tag, event, "+" + binding_script(cmd, fields)});
    return cmd;
}

std::string bind_canvas_item(const std::string& canvas, const std::string& item, const std::string& event,
                             const std::vector<std::string>& fields, Callback fn) {
    std::string cmd = command(std::move(fn));
    call({canvas, "bind", item, event, "+" + binding_script(cmd, fields)});
    return cmd;
}

void delete_with_widget(const std::string& path, std::vector<std::string> commands) {
    auto names = std::make_shared<std::vector<std::string>>(std::move(commands));
    // The cleanup command removes itself too; %W limits it to the widget's own Destroy
    // (a class binding on a toplevel also sees its children's).
    auto self = std::make_shared<std::string>();
    *self = command([names, self, path](const Args& args) {
        if (args.empty() || args[0] != path) return;
        for (const auto& n : *names) delete_command(n);
        delete_command(*self);
    });
    call({"bind", path, "<Destroy>", "+" + binding_script(*self, {"%W"})});
}

}  // namespace korvelt::tk
