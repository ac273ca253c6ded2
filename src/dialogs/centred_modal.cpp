/*
 * Opens a fixed-size window, takes the input grab and then centres it over the owner's top-level
 * window, leaving the contents to the caller.
 */
#include "dialogs/centred_modal.h"

#include "dialogs/box_style.h"

namespace korvelt::dialogs {

ui::Toplevel open_centred_modal(const ui::Widget& owner, const std::string& title, int width, int height,
                                const std::string& fill) {
    const ui::Widget main = owner.winfo_toplevel();
    ui::Toplevel dlg(owner, {{"fg_color", fill}});
    dlg.title(title);
    dlg.geometry(std::to_string(width) + "x" + std::to_string(height));
    dlg.resizable(false, false);
    dlg.transient(main);
    dlg.update_idletasks();
    dlg.grab_set();
    // Only an offset is given here, so the size set above stays.
    dlg.geometry(centred_position(main.winfo_x(), main.winfo_y(), main.winfo_width(), main.winfo_height(), width,
                                  height));
    return dlg;
}

}  // namespace korvelt::dialogs
