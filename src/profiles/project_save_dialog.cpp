// The project save dialog: a panel over the main window to pick a folder and type a file
// name; its commit writes the edited profile there.

#include <exception>
#include <filesystem>
#include <system_error>

#include "profiles/folder_panel.h"
#include "profiles/folder_save.h"
#include "profiles/profile_files.h"
#include "ui/entry.h"
#include "ui/label.h"
#include "util/console.h"

namespace korvelt {

// Every call builds a fresh listing, panel and entry. The panel's folder callback comes back here
// with its target, so a name already typed is not carried into the next folder.
void open_project_save_dialog(ProfileFilesHost& host, std::optional<std::string> folder_choice) {
    const std::string requested = folder_choice ? *folder_choice : start_folder("KORVELT_SAVE_START_DIR");
    console::line("[SAVE] dialog opens on: " + requested);
    // This overload of current_path reports failure through `ec` instead of throwing; the base
    // folder is then an empty path.
    std::error_code ec;
    FolderListing listing = list_folder(requested, std::filesystem::current_path(ec));
    listing.json_files.clear();  // folders only

    // The callbacks outlive this call, so they hold a pointer to the host, which must itself
    // outlive the panel.
    ProfileFilesHost* owner = &host;
    FolderPanel panel(host.window(),
                      {"#ff00cc", 0.65, "💾 TARGET PATH: ", "#ff00cc", "#222233", "#2a2a44", "#ff00cc"},
                      listing, [owner](const std::string& target) { open_project_save_dialog(*owner, target); });

    ui::Frame name_row(panel.frame, {{"fg_color", "transparent"}});
    name_row.pack({{"fill", "x"}, {"padx", 20}, {"pady", ui::Pad{8, 4}}});
    ui::Label(name_row, {{"text", "Filename:"}, {"font", {"Courier", 11, "bold"}}, {"text_color", "#e8e8f0"}})
        .pack({{"side", "left"}, {"padx", ui::Pad{0, 10}}});
    ui::Entry name_entry(name_row, {{"placeholder_text", "lightplan_v1"},
                                    {"fg_color", "#1a1a26"},
                                    {"border_color", "#ff00cc"},
                                    {"text_color", "#ffffff"}});
    name_entry.pack({{"side", "left"}, {"fill", "x"}, {"expand", true}});
    name_entry.focus_set();

    ui::Frame button_row(panel.frame, {{"fg_color", "transparent"}});
    button_row.pack({{"fill", "x"}, {"padx", 20}, {"pady", ui::Pad{4, 12}}});
    // `panel` is a local object, so the commit callback captures a copy of its frame handle
    // instead.
    ui::Frame frame = panel.frame;
    panel.cancel_button(button_row, "✕ CANCEL", 100).pack({{"side", "left"}, {"padx", ui::Pad{0, 6}}});
    // Taken from the listing and not from `requested`: the file goes to the folder the listing
    // reports as shown, even if that differs from the one asked for.
    const std::string folder = listing.shown;
    ui::Button(button_row, {{"text", "💾 COMMIT SAVE ENGINES"},
                            {"fg_color", "#1a3a3a"},
                            {"text_color", "#00ffcc"},
                            {"border_color", "#00ffcc"},
                            {"border_width", 1},
                            {"command", [owner, frame, name_entry, folder] {
                                 commit_project_save(*owner, frame, name_entry, folder);
                             }}})
        .pack({{"side", "left"}, {"fill", "x"}, {"expand", true}, {"padx", ui::Pad{6, 0}}});
}

// Closes the panel only after a successful write. A refused name, an unconfirmed overwrite or a
// failed write leaves it open with the typed name, so the user can correct it and commit again.
void commit_project_save(ProfileFilesHost& host, ui::Widget panel, const ui::Widget& entry, const std::string& folder) {
    try {
        const FolderSavePlan plan = plan_folder_save(entry.as<ui::Entry>().get(), folder);
        if (plan.kind == FolderSavePlan::Kind::Refused) {
            show_box(plan.box);
            return;
        }
        // Covers both NO and a question withheld during a long operation; in either case nothing
        // has been written yet.
        if (plan.kind == FolderSavePlan::Kind::Ask && !ask_before_overwriting(host, plan.box)) return;
        const FolderSaveOutcome out =
            write_folder_save(plan, host.edited_mode(), host.effect_switches(), host.acclim_values());
        for (const LogLine& line : out.log) host.log_message(line.text, line.level);
        // A null panel is accepted and simply not closed. The entry was read while planning, so
        // nothing needs it after this point.
        if (out.saved && !panel.is_null()) panel.destroy();
        show_box(out.box);
    } catch (const std::exception& e) {
        // Catches a throw from planning, asking, writing or reporting, so the file may already be
        // written when this box appears.
        show_box({BoxMessage::Kind::Error, "Crash Recovery", std::string("Error while writing: ") + e.what()});
    }
}

}  // namespace korvelt
