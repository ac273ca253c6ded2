#include "tk/input_methods.h"

#include <string>

#include "tk/callbacks.h"
#include "tk/interp.h"

namespace korvelt::tk {

namespace {

bool is_text_field(const std::string& window) {
    if (window.empty()) return false;
    const std::string cls = call({"winfo", "class", window});
    return cls == "Entry" || cls == "Text" || cls == "Spinbox" || cls == "TEntry" || cls == "TCombobox" ||
           cls == "TSpinbox";
}

void on_focus_in(const Args& args) {
    static bool refocusing = false;
    if (refocusing || args.empty()) return;
    if (!try_call({"focus"})) return;
    const std::string focus = to_utf8(Tcl_GetObjResult(interp()));
    const bool want = is_text_field(focus);
    if (want == input_methods_on()) return;
    call({"tk", "useinputmethods", want ? 1 : 0});
    if (!want || focus != args[0]) return;
    // This focus change went by while input methods were off: delivered once more, it
    // gives the field its input context and puts the input method's focus on it.
    refocusing = true;
    try_call({"event", "generate", focus, "<FocusIn>", "-detail", args.size() > 1 ? args[1] : "NotifyAncestor"});
    refocusing = false;
}

}  // namespace

bool input_methods_on() { return call({"tk", "useinputmethods"}) == "1"; }

void limit_input_methods_to_text_fields() {
    call({"tk", "useinputmethods", 0});
    bind("all", "<FocusIn>", {"%W", "%d"}, on_focus_in);
}

}  // namespace korvelt::tk
