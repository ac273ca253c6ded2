// SAVE AS (right click on the toolbar's save button): a small popup asks for a name, and its
// save button writes the edited profile under that name into the presets folder.

#include <exception>

#include "documents/profile_save_as.h"
#include "profiles/profile_files.h"
#include "ui/button.h"
#include "ui/entry.h"
#include "ui/frame.h"
#include "ui/label.h"
#include "ui/window.h"

namespace korvelt {

namespace {

// A grab fails while the window is not yet viewable; try again for a short while.
void take_grab(ui::Toplevel popup, int tries = 20) {
    // The existence test comes first because the popup may have been closed while the timer was
    // pending. With the default of 20 there are up to 21 attempts, 25 ms apart, so it gives up
    // after about half a second and the popup stays usable without a grab.
    if (!popup.winfo_exists() || popup.grab_set() || tries <= 0) return;
    popup.after(25, [popup, tries] { take_grab(popup, tries - 1); });
}

// The bindings keep the two colour pointers, not copies of the text, so callers must pass strings
// that live as long as the button, such as literals. The leave look must match the button's
// initial border and text colour, or the first hover would change it for good.
void hover_look(ui::Button button, const char* colour, const char* hover_colour) {
    button.bind("<Enter>", [button, hover_colour]() mutable {
        button.configure({{"border_width", 2}, {"text_color", hover_colour}});
    });
    button.bind("<Leave>", [button, colour]() mutable {
        button.configure({{"border_width", 1}, {"text_color", colour}});
    });
}

}  // namespace

void open_save_as_popup(ProfileFilesHost& host) {
    // Only the project is tested here; the edited mode may still be null and is passed on to
    // save_as as it is.
    if (!host.has_project()) {
        show_box({BoxMessage::Kind::Warning, "Warning", "No active profile found in memory to save!"});
        return;
    }

    const ui::Widget root = host.window();
    ui::Toplevel popup(root, {{"fg_color", "#090A10"}});
    popup.title("💾 SECURE DATA STREAM");
    popup.geometry("380x180");
    popup.resizable(false, false);
    popup.update();  // drawn at once, so it does not come up black before the grab
    popup.transient(root);
    take_grab(popup);

    // Pending layout work is finished first, so that the position and size read below are current.
    root.update_idletasks();
    // 190 and 90 are half of the 380x180 popup, so both change with its size. A main window at
    // 100,50 measuring 1200x800 gives x = 100 + 600 - 190 = 510 and y = 50 + 400 - 90 = 360.
    const int x = root.winfo_x() + root.winfo_width() / 2 - 190;
    const int y = root.winfo_y() + root.winfo_height() / 2 - 90;
    // A geometry with only an offset moves the popup and keeps the size set above.
    popup.geometry("+" + std::to_string(x) + "+" + std::to_string(y));

    ui::Label(popup, {{"text", "ENTER PROFILE TARGET NAME:"},
                      {"font", {"Consolas", 12, "bold"}},
                      {"text_color", "#00FFCC"}})
        .pack({{"pady", ui::Pad{25, 5}}});
    ui::Entry entry_filename(popup, {{"width", 280},
                                     {"placeholder_text", "e.g. Malawi-Peak-v3"},
                                     {"font", {"Consolas", 12}},
                                     {"fg_color", "#0D0E15"},
                                     {"border_color", "#00FFCC"},
                                     {"text_color", "#FFFFFF"}});
    entry_filename.pack({{"pady", 10}});
    ui::Frame row(popup, {{"fg_color", "transparent"}});
    row.pack({{"pady", ui::Pad{10, 15}}});

    // The save callback runs after this function has returned, so it keeps a pointer to the host,
    // which must outlive the popup.
    ProfileFilesHost* owner = &host;
    // Reads the entry and the host's state at the click, not when the popup opened. While nothing
    // is saved the popup stays up with the typed name, ready for another try.
    auto execute_cyber_save = [owner, popup, entry_filename]() mutable {
        SaveAsOutcome out;
        try {
            out = save_as(entry_filename.get(), owner->edited_mode(), owner->effect_switches(),
                          owner->acclim_values(), owner->document_paths(), owner->profile_slots());
        } catch (const std::exception& e) {
            // The assignment never happened, so `out` is still a default outcome with this box
            // added, and it has to count as not saved for the branch below to show it.
            out.box = save_as_failure_box(e.what());
        }
        for (const LogLine& line : out.log) owner->log_message(line.text, line.level);
        if (!out.saved) {
            show_box(out.box);
            take_grab(popup);  // the box took the grab and released it on closing
            return;
        }
        // The entry is no longer needed once the file is written, so the popup closes before the
        // slot list is rebuilt and the result box opens.
        popup.destroy();
        try {
            owner->show_saved_profile();
            show_box(out.box);
        } catch (const std::exception& e) {
            // The document is already on disk here; this failure concerns showing its slot, and
            // the box replaces the success message.
            show_box(save_as_failure_box(e.what()));
        }
    };

    ui::Button btn_save(row, {{"text", "💾 SAVE"},
                              {"width", 100},
                              {"fg_color", "#0D0E15"},
                              {"hover_color", "#006655"},
                              {"border_color", "#00FFCC"},
                              {"border_width", 1},
                              {"text_color", "#00FFCC"},
                              {"font", {"Consolas", 11, "bold"}},
                              {"corner_radius", 4},
                              {"command", execute_cyber_save}});
    btn_save.pack({{"side", "left"}, {"padx", 10}});
    ui::Button btn_cancel(row, {{"text", "❌ CANCEL"},
                                {"width", 100},
                                {"fg_color", "#0D0E15"},
                                {"hover_color", "#551111"},
                                {"border_color", "#FF3333"},
                                {"border_width", 1},
                                {"text_color", "#FF3333"},
                                {"font", {"Consolas", 11, "bold"}},
                                {"corner_radius", 4},
                                {"command", [popup]() mutable { popup.destroy(); }}});
    btn_cancel.pack({{"side", "left"}, {"padx", 10}});
    hover_look(btn_save, "#00FFCC", "#00FFFF");
    hover_look(btn_cancel, "#FF3333", "#FF0000");

    popup.update_idletasks();
    popup.lift();
    entry_filename.focus_set();
}

}  // namespace korvelt
