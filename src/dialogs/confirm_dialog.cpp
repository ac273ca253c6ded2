/*
 * Asks a yes-or-no question in a centred modal window and returns while it is still open. The work
 * of YES happens in the caller's callback, whose result decides whether the window closes, so a
 * failed attempt can leave the question up for another try.
 */
#include "dialogs/confirm_dialog.h"

#include "dialogs/centred_modal.h"
#include "ui/button.h"
#include "ui/frame.h"
#include "ui/label.h"

namespace korvelt::dialogs {

namespace {

ui::Options answer_button(const char* text, const char* fill, const char* text_color, const char* border, int width,
                          ui::Command command) {
    return {{"text", text},
            {"fg_color", fill},
            {"text_color", text_color},
            {"border_color", border},
            {"border_width", 1},
            {"font", {"Consolas", 10, "bold"}},
            {"width", width},
            {"height", 26},
            {"corner_radius", 4},
            {"command", std::move(command)}};
}

}  // namespace

ui::Toplevel open_confirm_dialog(const ui::Widget& owner, const ConfirmLook& look, std::function<bool()> on_yes) {
    ui::Toplevel dlg = open_centred_modal(owner, look.title, look.width, look.height, "#131324");

    ui::Label(dlg, {{"text", look.heading}, {"text_color", look.heading_color}, {"font", {"Consolas", 12, "bold"}}})
        .pack({{"pady", {18, 5}}});
    ui::Label(dlg, {{"text", look.question}, {"text_color", "#D0D0E0"}, {"font", {"Consolas", 10, "bold"}}})
        .pack({{"pady", 5}});
    ui::Frame buttons(dlg, {{"fg_color", "transparent"}});
    buttons.pack({{"fill", "x"}, {"padx", 30}, {"pady", {15, 10}}});

    // With the default look the row is 340 - 2 * 30 = 280 wide and the buttons need 2 * (115 + 2 *
    // 5) = 250; a much larger button_width needs a wider window.
    ui::Button(buttons, answer_button("✔ YES", "#1F2E24", "#00CC66", "#337744", look.button_width,
                                      [dlg, on_yes = std::move(on_yes)]() mutable {
                                          // on_yes runs while the dialog is still open and may
                                          // itself close it, hence the check before destroying.
                                          if (on_yes() && dlg.winfo_exists()) dlg.destroy();
                                      }))
        .pack({{"side", "left"}, {"expand", true}, {"padx", 5}});
    ui::Button(buttons, answer_button("❌ NO", "#2E1C24", "#FF4444", "#773333", look.button_width,
                                      [dlg]() mutable { dlg.destroy(); }))
        .pack({{"side", "right"}, {"expand", true}, {"padx", 5}});
    return dlg;
}

}  // namespace korvelt::dialogs
