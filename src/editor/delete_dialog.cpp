#include "editor/delete_dialog.h"

#include "editor/inspector.h"
#include "tk/interp.h"
#include "ui/button.h"
#include "ui/frame.h"
#include "ui/label.h"
#include "ui/window.h"

namespace korvelt::editor {

namespace {

ui::Options answer_button(const char* text, const char* fill, const char* text_color, const char* border,
                          ui::Command command) {
    return {{"text", text},
            {"fg_color", fill},
            {"text_color", text_color},
            {"border_color", border},
            {"border_width", 1},
            {"font", {"Consolas", 10, "bold"}},
            {"width", 115},
            {"height", 26},
            {"corner_radius", 4},
            {"command", std::move(command)}};
}

}  // namespace

std::string open_delete_dialog(const std::string& parent, const std::string& time_text,
                               std::function<void()> on_yes) {
    const ui::Widget owner(parent);
    const ui::Widget main = owner.winfo_toplevel();

    ui::Toplevel dlg(owner, {{"fg_color", "#131324"}});
    dlg.title("Delete Timepoint");
    dlg.geometry("340x160");
    dlg.resizable(false, false);
    dlg.transient(main);
    dlg.update_idletasks();
    dlg.grab_set();  // without the grab the dialog still works
    dlg.geometry(delete_dialog_position(main.winfo_x(), main.winfo_y(), main.winfo_width(), main.winfo_height()));

    ui::Label(dlg, {{"text", "Time: " + time_text}, {"text_color", "#00CC66"}, {"font", {"Consolas", 12, "bold"}}})
        .pack({{"pady", {18, 5}}});
    ui::Label(dlg, {{"text", "Really remove this step from\nyour active light profile?"},
                    {"text_color", "#D0D0E0"},
                    {"font", {"Consolas", 10, "bold"}}})
        .pack({{"pady", 5}});
    ui::Frame buttons(dlg, {{"fg_color", "transparent"}});
    buttons.pack({{"fill", "x"}, {"padx", 30}, {"pady", {15, 10}}});

    ui::Button(buttons, answer_button("✔ YES", "#1F2E24", "#00CC66", "#337744",
                                      [dlg, on_yes = std::move(on_yes)]() mutable {
                                          on_yes();
                                          dlg.destroy();
                                      }))
        .pack({{"side", "left"}, {"expand", true}, {"padx", 5}});
    ui::Button(buttons, answer_button("❌ NO", "#2E1C24", "#FF4444", "#773333", [dlg]() mutable { dlg.destroy(); }))
        .pack({{"side", "right"}, {"expand", true}, {"padx", 5}});
    return dlg.path();
}

}  // namespace korvelt::editor
