#include "editor/delete_dialog.h"

#include "editor/inspector.h"
#include "editor/canvas_painter.h"
#include "tk/callbacks.h"
#include "tk/interp.h"

namespace korvelt::editor {

namespace {

void themed_button(const std::string& path, const char* text, const char* fill, const char* text_color,
                   const char* border, const std::string& command) {
    tk::call({"button", path, "-text", text, "-font", editor_font(10, true), "-background", fill, "-foreground",
              text_color, "-activebackground", fill, "-activeforeground", text_color, "-highlightbackground", border,
              "-highlightthickness", 1, "-borderwidth", 0, "-relief", "flat", "-command", command});
}

}  // namespace

std::string open_delete_dialog(const std::string& parent, const std::string& time_text,
                               std::function<void()> on_yes) {
    static unsigned long counter = 0;
    const std::string dlg = (parent == "." ? std::string() : parent) + ".delete_step" + std::to_string(++counter);
    const std::string main = tk::call({"winfo", "toplevel", parent});

    tk::call({"toplevel", dlg, "-background", "#131324"});
    tk::call({"wm", "title", dlg, "Delete Timepoint"});
    tk::call({"wm", "geometry", dlg, "340x160"});
    tk::call({"wm", "resizable", dlg, 0, 0});
    tk::call({"wm", "transient", dlg, main});
    tk::call({"update", "idletasks"});
    tk::try_call({"grab", "set", dlg});  // without the grab the dialog still works

    const int x = tk::to_int(tk::call({"winfo", "x", main}));
    const int y = tk::to_int(tk::call({"winfo", "y", main}));
    const int w = tk::to_int(tk::call({"winfo", "width", main}));
    const int h = tk::to_int(tk::call({"winfo", "height", main}));
    tk::call({"wm", "geometry", dlg, delete_dialog_position(x, y, w, h)});

    tk::call({"label", dlg + ".time", "-text", "Time: " + time_text, "-foreground", "#00CC66", "-background",
              "#131324", "-font", editor_font(12, true)});
    tk::call({"pack", dlg + ".time", "-pady", "18 5"});
    tk::call({"label", dlg + ".question", "-text", "Really remove this step from\nyour active light profile?",
              "-foreground", "#D0D0E0", "-background", "#131324", "-font", editor_font(10, true)});
    tk::call({"pack", dlg + ".question", "-pady", 5});
    const std::string buttons = dlg + ".buttons";
    tk::call({"frame", buttons, "-background", "#131324"});
    tk::call({"pack", buttons, "-fill", "x", "-padx", 30, "-pady", "15 10"});

    const std::string yes_cmd = tk::command([dlg, on_yes = std::move(on_yes)](const tk::Args&) {
        on_yes();
        tk::try_call({"destroy", dlg});
    });
    const std::string no_cmd = tk::command([dlg](const tk::Args&) { tk::try_call({"destroy", dlg}); });
    themed_button(buttons + ".yes", "✔ YES", "#1F2E24", "#00CC66", "#337744", yes_cmd);
    themed_button(buttons + ".no", "❌ NO", "#2E1C24", "#FF4444", "#773333", no_cmd);
    tk::call({"pack", buttons + ".yes", "-side", "left", "-expand", 1, "-padx", 5});
    tk::call({"pack", buttons + ".no", "-side", "right", "-expand", 1, "-padx", 5});
    tk::delete_with_widget(dlg, {yes_cmd, no_cmd});
    return dlg;
}

}  // namespace korvelt::editor
