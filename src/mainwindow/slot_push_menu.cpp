/*
 * Keeps at most one push menu, under a fixed Tk path, and rebuilds it on each call so that its
 * entries match the given slots. The commands made for the entries and the leave binding are
 * collected and handed over to be deleted with the menu.
 */
#include "mainwindow/slot_push_menu.h"

#include "tk/callbacks.h"
#include "tk/interp.h"

namespace korvelt {

namespace {

constexpr const char* MENU_PATH = ".korvelt_slot_push";

}  // namespace

std::string slot_push_label(size_t index, const std::string& name) {
    return "Push isolated Slot " + std::to_string(index + 1) + " (" + name + ")";
}

std::string show_slot_push_menu(const std::vector<ModePtr>& modes, int x_root, int y_root, PushSlot push) {
    // A Tk path can name only one widget, so the old menu has to go before the new one is created.
    if (tk::call({"winfo", "exists", MENU_PATH}) == "1") tk::call({"destroy", MENU_PATH});
    tk::call({"menu", MENU_PATH, "-tearoff", 0, "-background", "#141426", "-foreground", "#E8E8F0",
              "-activebackground", "#00CC66", "-activeforeground", "#13131F"});
    std::vector<std::string> commands;
    for (size_t i = 0; i < modes.size(); ++i) {
        // The entry keeps its slot's index and mode from the moment the menu was built.
        const std::string command = tk::command([push, i, mode = modes[i]](const tk::Args&) { push(i, mode); });
        commands.push_back(command);
        tk::call({MENU_PATH, "add", "command", "-label", slot_push_label(i, modes[i]->name), "-command", command});
    }
    commands.push_back(tk::bind(MENU_PATH, "<Leave>", {}, [](const tk::Args&) { tk::try_call({MENU_PATH, "unpost"}); }));
    // Comes after the binding, so that its command is in the list too.
    tk::delete_with_widget(MENU_PATH, std::move(commands));
    tk::call({MENU_PATH, "post", x_root, y_root});
    return MENU_PATH;
}

}  // namespace korvelt
