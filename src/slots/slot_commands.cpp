/*
 * Carries out the left panel's slot commands against a host that owns the project and the views. A
 * command changes the list of profiles first and then tells the host to rebuild what shows it.
 * Adding and deleting run in two stages: a dialog opens, and its confirmation calls a function
 * whose bool result says whether the work was done. Both order their disk work so that a failure
 * leaves memory and disk in step: the backup folder is made before a slot is added, and a document
 * is archived before its slot is erased.
 */
#include "slots/slot_commands.h"

#include <algorithm>
#include <exception>

#include "dialogs/centred_modal.h"
#include "dialogs/confirm_dialog.h"
#include "documents/slot_registry.h"
#include "slots/profile_archive.h"
#include "slots/slot_backup.h"
#include "slots/slot_modes.h"
#include "ui/button.h"
#include "ui/entry.h"
#include "ui/frame.h"
#include "tk/operation.h"
#include "ui/input_dialog.h"
#include "ui/label.h"
#include "util/console.h"
#include "util/convert.h"
#include "util/safe_file.h"

namespace korvelt {

namespace fs = std::filesystem;

namespace {

ui::Options dialog_button(const char* text, const char* fill, const char* text_color, const char* border,
                          ui::Command command) {
    return {{"text", text},           {"fg_color", fill},     {"text_color", text_color},
            {"border_color", border}, {"border_width", 1},    {"corner_radius", 4},
            {"width", 110},           {"height", 26},         {"font", {"Consolas", 10, "bold"}},
            {"command", std::move(command)}};
}

}  // namespace

bool _confirm_and_save(SlotsHost& host, const SlotFolders& folders, const std::string& typed) {
    const std::string name = py_strip(typed);
    if (name.empty()) return false;
    // Without its folder the slot is not added; a backup that cannot be written is said, and
    // the slot is kept.
    if (const std::error_code ec = make_folder(folders.backups)) {
        const std::string reason = "cannot make the backup folder '" + folders.backups.string() + "': " + ec.message();
        console::line("[BACKUP] " + reason);
        host.show_error("❌ BACKUP FAILED", "The new slot '" + name + "' was not added: " + reason);
        return false;
    }
    // From here on the slot is added. It goes in before the backup is written, so the document
    // includes it.
    Project& project = host.slot_project();
    project.modes.push_back(starter_mode(name));
    std::optional<std::string> backup_failure;
    try {
        const fs::path file = write_slot_backup(folders.backups, name, project.modes);
        host.log_message("✓ Preset saved successfully: " + file.string(), "info");
    } catch (const std::exception& e) {
        // Kept for later instead of shown here, so that the new slot is already listed and
        // selected when the error box appears.
        backup_failure = e.what();
        console::line(std::string("[BACKUP] ") + e.what());
    }
    host.rebuild_slot_list();
    host.select_slot(project.modes.size() - 1);
    if (backup_failure)
        host.show_error("❌ BACKUP FAILED", "The new slot '" + name + "' was added, but its backup was not written: " +
                                               *backup_failure);
    return true;
}

void add_mode(SlotsHost& host, const SlotFolders& folders) {
    if (host.slot_project().modes.size() >= MAX_SLOTS) {
        host.log_message("⚠️ Maximum of 5 active profile slots reached!", "warn");
        return;
    }
    const ui::Widget main = host.window();
    ui::Toplevel dlg = dialogs::open_centred_modal(main, "New Preset Slot", 360, 170, "#131324");

    ui::Label(dlg, {{"text", "Enter name for new JSON Preset:"},
                    {"text_color", "#D0D0E0"},
                    {"font", {"Consolas", 11, "bold"}}})
        .pack({{"pady", {22, 6}}});
    ui::Entry entry(dlg, {{"width", 280},
                          {"height", 28},
                          {"fg_color", "#0F0F1E"},
                          {"border_color", "#22223A"},
                          {"text_color", "#00CC66"},
                          {"font", {"Consolas", 11}}});
    entry.pack({{"pady", 5}});
    dlg.update_idletasks();
    entry.focus_set();

    // The dialog's callbacks run after this function has returned. They hold the host by pointer,
    // so it must outlive the dialog, and take their own copies of the folders.
    SlotsHost* owner = &host;
    auto confirm = [owner, folders, dlg, entry]() mutable {
        // A false result leaves the dialog open for another try. The existence test covers a
        // dialog that was closed while the save was running, for instance during an error box.
        if (_confirm_and_save(*owner, folders, entry.get()) && dlg.winfo_exists()) dlg.destroy();
    };
    ui::Frame row(dlg, {{"fg_color", "transparent"}});
    row.pack({{"fill", "x"}, {"padx", 35}, {"pady", {15, 10}}});
    ui::Button(row, dialog_button("✔ OK", "#1F2E24", "#00CC66", "#337744", confirm))
        .pack({{"side", "left"}, {"expand", true}, {"padx", 5}});
    ui::Button(row, dialog_button("❌ CANCEL", "#2E1C24", "#FF4444", "#773333", [dlg]() mutable { dlg.destroy(); }))
        .pack({{"side", "right"}, {"expand", true}, {"padx", 5}});
    // Return runs the same callback as the OK button.
    dlg.bind("<Return>", confirm);

    // The button's own look again, whatever became of the dialog.
    main.after(120, [owner] {
        // A failing restyle is cosmetic, so its exception ends here and does not reach the timer's
        // caller.
        try {
            owner->restyle_new_slot_button();
        } catch (...) {
        }
    });
}

void copy_mode(SlotsHost& host) {
    Project& project = host.slot_project();
    const ModePtr source = host.active_mode();
    // Unlike add_mode, which logs a warning at the limit, this returns without a message.
    if (project.modes.size() >= MAX_SLOTS || !source) return;
    project.modes.push_back(copy_of_mode(*source));
    host.rebuild_slot_list();
    host.select_slot(project.modes.size() - 1);
}

void rename_mode(SlotsHost& host) {
    // The shared pointer keeps this profile alive while the input dialog is open, and the new name
    // goes to it even if another slot has become active by then.
    const ModePtr mode = host.active_mode();
    if (!mode) return;
    if (tk::busy_with()) {  // its dialog would hold the running operation until it closed
        host.log_message(tk::refusal_line("The rename"), "warn");
        return;
    }
    ui::InputDialog dialog({{"title", "Rename Profile"}, {"text", "Rename profile '" + mode->name + "' to:"}});
    const std::optional<std::string> typed = dialog.get_input();
    // No value, or a name that is blank after stripping, leaves the old name in place.
    if (!typed) return;
    const std::string name = py_strip(*typed);
    if (name.empty()) return;
    mode->name = name;
    host.rebuild_slot_list();
    host.log_message("✓ JSON Profile successfully renamed to '" + name + "'.", "ok");
}

void delete_mode(SlotsHost& host, const SlotFolders& folders) {
    if (host.slot_project().modes.size() <= 1) {
        host.show_warning("⚠️ DELETE BLOCKED", "At least one profile must remain active.");
        return;
    }
    // Used for the caption alone, and may be null. _execute_profile_wipe asks the host again for
    // the active profile when YES is pressed.
    const ModePtr mode = host.active_mode();
    const dialogs::ConfirmLook look{"Delete JSON Profile",
                                    350,
                                    160,
                                    "Profile: " + (mode ? mode->name : std::string("Selected")),
                                    "#FF4444",
                                    "Really archive this JSON Profile?\nIt will be removed from Autoload & GUI.",
                                    115};
    SlotsHost* owner = &host;
    dialogs::open_confirm_dialog(host.window(), look, [owner, folders] { return _execute_profile_wipe(*owner, folders); });
}

// Works in three steps: find the active profile among the slots, archive its document, then erase
// it from memory and refresh the views. An exception in any step ends in the outer handler, which
// writes it to the console and returns false.
bool _execute_profile_wipe(SlotsHost& host, const SlotFolders& folders) {
    try {
        const ModePtr target = host.active_mode();
        if (!target) throw std::runtime_error("no active profile");
        Project& project = host.slot_project();
        // Compares pointers, not names, so of two slots with the same name the active one is
        // found. The iterator is used again for the erase below, so nothing in between may add or
        // remove a profile.
        const auto it = std::find(project.modes.begin(), project.modes.end(), target);
        if (it == project.modes.end()) throw std::runtime_error("the active profile is no slot of the project");

        // The slot's own document goes, never one found by its name; a document another slot
        // still holds stays where it is.
        if (const std::optional<std::string> document = own_document(project.modes, *target)) {
            try {
                const ArchiveOutcome archived = unregister_and_archive(folders.registry, folders.archive, *document);
                for (const LogLine& line : archived.log) host.log_message(line.text, line.level);
            } catch (const RegistryUnreadable& e) {
                host.show_error("❌ DELETE ERROR", "'" + target->name + "' was not deleted: the slot registry '" +
                                                       folders.registry.string() + "' cannot be read: " + e.what());
                // Rethrown so that the outer handler returns false and the erase below is not
                // reached; the profile stays in the list.
                throw;
            } catch (const ArchiveFailed& e) {
                host.show_error("❌ DELETE ERROR", "'" + target->name + "' was not deleted: " + e.what());
                throw;
            }
        }

        // Reached only once the archive step has succeeded or was not needed. `target` still owns
        // the profile until this function returns.
        project.modes.erase(it);
        // delete_mode already refuses the last slot, but this function does not depend on that
        // check: front() below needs at least one profile.
        if (project.modes.empty()) project.modes.push_back(std::make_shared<Mode>("Modus 1"));
        // Comes before the refreshes because it makes the first slot active without showing it;
        // the three calls that follow bring the views up to date.
        host.set_active_slot(0, project.modes.front());
        host.rebuild_slot_list();
        host.refresh_step_list();
        host.redraw_editor();
        return true;
    } catch (const std::exception& e) {
        console::line(std::string("❌ DELETE ERROR: ") + e.what());
        return false;
    }
}

}  // namespace korvelt
