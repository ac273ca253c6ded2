/*
 * Keeps each Variable in a global Tcl variable with a generated name, so widgets and code read and
 * write the same text. Copies share one Core, which also holds the listeners; a single Tcl write
 * trace per Core passes each write on to them. Typed variables store plain text and parse it on
 * each read.
 */
#include "ui/variable.h"

#include <tcl.h>

#include <atomic>
#include <map>

#include "tk/callbacks.h"
#include "tk/interp.h"
#include "ui/value.h"

namespace korvelt::ui {

// The Core's address is registered with Tcl as the trace's client data, so it must stay put for as
// long as the trace exists.
struct Variable::Core {
    std::string name;
    std::map<int, std::function<void()>> listeners;
    int next_id = 1;
    bool traced = false;

    ~Core();
};

namespace {

char* on_write(ClientData data, Tcl_Interp*, const char*, const char*, int flags) {
    auto* core = static_cast<Variable::Core*>(data);
    if (flags & TCL_INTERP_DESTROYED) return nullptr;
    // A listener may untrace itself or others; walk a copy.
    auto listeners = core->listeners;
    // Working on the copy means a listener removed during this write may still run once, and one
    // added now waits for the next write.
    for (auto& [id, fn] : listeners) tk::guarded("variable trace", fn);
    return nullptr;
}

// Tcl removes a trace only when flags, procedure and client data match those it was set with, so
// both calls share this constant.
constexpr int TRACE_FLAGS = TCL_TRACE_WRITES | TCL_GLOBAL_ONLY;

}  // namespace

Variable::Core::~Core() {
    // Off the GUI thread the interpreter is not touched, and the Tcl variable stays set.
    if (!tk::on_gui_thread()) return;
    if (traced) Tcl_UntraceVar2(tk::interp(), name.c_str(), nullptr, TRACE_FLAGS, on_write, this);
    Tcl_UnsetVar2(tk::interp(), name.c_str(), nullptr, TCL_GLOBAL_ONLY);
}

Variable::Variable(const std::string& initial) : core_(std::make_shared<Core>()) {
    static std::atomic<unsigned long> counter{1};
    core_->name = "::korvelt_var" + std::to_string(counter++);
    set_text(initial);
}

const std::string& Variable::name() const {
    if (!core_) throw Error("empty variable");
    return core_->name;
}

std::string Variable::get_text() const {
    Tcl_Obj* obj = Tcl_GetVar2Ex(tk::interp(), name().c_str(), nullptr, TCL_GLOBAL_ONLY);
    return obj ? tk::to_utf8(obj) : std::string();
}

void Variable::set_text(const std::string& text) const {
    Tcl_SetVar2Ex(tk::interp(), name().c_str(), nullptr, tk::new_text(text), TCL_GLOBAL_ONLY);
}

int Variable::trace(std::function<void()> fn) const {
    Core& core = *core_;
    // The Tcl trace is installed with the first listener and stays until the Core goes, even if
    // all listeners are removed.
    if (!core.traced) {
        Tcl_TraceVar2(tk::interp(), name().c_str(), nullptr, TRACE_FLAGS, on_write, &core);
        core.traced = true;
    }
    int id = core.next_id++;
    core.listeners.emplace(id, std::move(fn));
    return id;
}

void Variable::untrace(int id) const {
    if (core_) core_->listeners.erase(id);
}

int IntVar::get() const {
    std::string text = get_text();
    try {
        // std::stoi reads a leading number, so "12px" gives 12 and "3.7" gives 3; text without
        // one, or out of int range, ends in the catch.
        return std::stoi(text);
    } catch (...) {
        return 0;
    }
}

bool BooleanVar::get() const {
    int flag = 0;
    Tcl_Obj* obj = tk::new_text(get_text());
    Tcl_IncrRefCount(obj);
    // Tcl's own boolean spellings count, such as "yes", "off" or "1"; a null interpreter means no
    // error message is left behind, and unreadable text is false.
    bool ok = Tcl_GetBooleanFromObj(nullptr, obj, &flag) == TCL_OK;
    Tcl_DecrRefCount(obj);
    return ok && flag;
}

}  // namespace korvelt::ui
