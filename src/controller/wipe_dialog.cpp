/*
 * Builds a small fixed-size window asking whether to delete the controller's program slots, and
 * returns it while it is still open. The outcome arrives later through two callbacks: both buttons
 * and the window's close control go through one shared closure that closes the window and then
 * runs the matching callback.
 */
#include "controller/wipe_dialog.h"

#include "ui/button.h"
#include "ui/frame.h"
#include "ui/label.h"

namespace korvelt {

namespace {

ui::Options answer_button(const char* text, const char* fill, const char* text_color, const char* hover,
                          ui::Command command) {
    return {{"text", text},
            {"font", {"Consolas", 11, "bold"}},
            {"fg_color", fill},
            {"text_color", text_color},
            {"hover_color", hover},
            {"width", 120},
            {"height", 26},
            {"command", std::move(command)}};
}

}  // namespace

ui::Toplevel open_wipe_dialog(const ui::Widget& parent, std::function<void()> on_yes, std::function<void()> on_no) {
    ui::Toplevel dlg(parent, {{"fg_color", "#13131F"}});
    dlg.title("⚠️ CRITICAL SYSTEM ACTION");
    dlg.geometry("380x180");
    dlg.resizable(false, false);
    dlg.update();    // drawn at once, so that it can take the grab
    dlg.grab_set();  // without the grab the dialog still works

    // Holds its own copy of the handle, because the function has returned by the time an answer
    // comes. The window goes first, so the callback starts with this dialog already closed.
    auto answer = [dlg](const std::function<void()>& then) mutable {
        dlg.destroy();
        then();
    };
    // This handler replaces Tk's default closing, so it must destroy the window itself; answer
    // does that.
    dlg.protocol("WM_DELETE_WINDOW", [answer, on_no]() mutable { answer(on_no); });

    ui::Label(dlg, {{"text", "FORMAT HARDWARE DETECTED"}, {"font", {"Consolas", 12, "bold"}}, {"text_color", "#FF3366"}})
        .pack({{"pady", {15, 5}}});
    ui::Label(dlg, {{"text", "WARNING: Do you really want to delete\nALL program slots from the controller?"},
                    {"font", {"Consolas", 11}},
                    {"text_color", "#E8E8F0"},
                    {"justify", "center"}})
        .pack({{"pady", 10}});
    ui::Frame row(dlg, {{"fg_color", "transparent"}});
    row.pack({{"pady", 10}, {"fill", "x"}});
    ui::Button(row, answer_button("🟢 YES", "#1A2E1A", "#00CC66", "#224422", [answer, on_yes]() mutable { answer(on_yes); }))
        .pack({{"side", "left"}, {"padx", {50, 10}}});
    ui::Button(row, answer_button("❌ NO", "#2E1A1A", "#FF3366", "#442222", [answer, on_no]() mutable { answer(on_no); }))
        .pack({{"side", "right"}, {"padx", {10, 50}}});
    return dlg;
}

}  // namespace korvelt
