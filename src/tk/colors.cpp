/*
 * Takes one Tk reference per colour name and records the name only after success, so a failed name
 * is asked for again on the next call.
 */
#include "tk/colors.h"

#include <tk.h>

#include <unordered_set>

#include "tk/interp.h"

namespace korvelt::tk {

void keep_color(const std::string& name) {
    static std::unordered_set<std::string> kept;
    if (kept.count(name)) return;
    Tk_Window main = Tk_MainWindow(interp());
    if (!main) throw TclError("no main window for colour " + name);
    if (!Tk_GetColor(interp(), main, Tk_GetUid(name.c_str()))) throw TclError(to_utf8(Tcl_GetObjResult(interp())));
    kept.insert(name);  // the reference is never given back
}

}  // namespace korvelt::tk
