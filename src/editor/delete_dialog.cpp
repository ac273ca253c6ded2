/*
 * Fills in the look of the shared confirmation dialog, wraps the caller's callback so that true is
 * returned once on_yes has finished, and hands back the path of the opened dialog.
 */
#include "editor/delete_dialog.h"

#include "dialogs/confirm_dialog.h"

namespace korvelt::editor {

std::string open_delete_dialog(const std::string& parent, const std::string& time_text,
                               std::function<void()> on_yes) {
    const dialogs::ConfirmLook look{"Delete Timepoint", 340, 160, "Time: " + time_text, "#00CC66",
                                    "Really remove this step from\nyour active light profile?", 115};
    return dialogs::open_confirm_dialog(ui::Widget(parent), look, [on_yes = std::move(on_yes)] {
               on_yes();
               return true;
           })
        .path();
}

}  // namespace korvelt::editor
