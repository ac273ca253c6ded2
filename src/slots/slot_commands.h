#pragma once
// The left panel's slot commands: NEW PRESET, COPY, RENAME and DELETE. They work on the
// profiles in memory; only the deletion touches the registry and the archive folder, and
// only the new slot writes a backup document.

#include <filesystem>
#include <string>

#include "model/project.h"
#include "ui/window.h"

namespace korvelt {

// What the slot commands need of the main window (GUI thread only).
class SlotsHost {
public:
    virtual ~SlotsHost() = default;
    virtual ui::Widget window() const = 0;
    virtual Project& slot_project() = 0;
    virtual ModePtr active_mode() const = 0;
    // Makes slot `index` active and shows it in every view.
    virtual void select_slot(size_t index) = 0;
    // Makes `mode` (slot `index`) active without showing it anywhere yet.
    virtual void set_active_slot(size_t index, ModePtr mode) = 0;
    // Each does nothing while its view does not exist.
    virtual void rebuild_slot_list() = 0;
    virtual void refresh_step_list() = 0;
    virtual void redraw_editor() = 0;
    // The NEW PRESET button's own caption and colour again.
    virtual void restyle_new_slot_button() = 0;
    virtual void log_message(const std::string& message, const std::string& level) = 0;
    virtual void show_warning(const std::string& title, const std::string& message) = 0;
    virtual void show_error(const std::string& title, const std::string& message) = 0;
};

struct SlotFolders {
    std::filesystem::path backups;   // the new slot's backup documents
    std::filesystem::path archive;   // documents of deleted slots
    std::filesystem::path registry;  // autoload_slots.json
};

// Opens the "New Preset Slot" dialog unless five slots exist; its OK adds a starter day as
// the last slot, selects it and writes the backup of every slot.
void add_mode(SlotsHost& host, const SlotFolders& folders);
// What OK of that dialog does with the typed name; false (the dialog stays open) for a blank
// name, or with an error box when the backup folder cannot be made (no slot is added). A
// backup that cannot be written keeps the new slot, selected, and says so in an error box.
bool _confirm_and_save(SlotsHost& host, const SlotFolders& folders, const std::string& typed);
// The active profile copied into a new last slot, which is selected; nothing at five slots.
void copy_mode(SlotsHost& host);
// Asks for a new name of the active profile and returns when the dialog is closed.
void rename_mode(SlotsHost& host);
// Asks before the active slot goes; refuses while only one is left.
void delete_mode(SlotsHost& host, const SlotFolders& folders);
// What YES of the deletion does; false when it stopped on a failure (the dialog stays open).
bool _execute_profile_wipe(SlotsHost& host, const SlotFolders& folders);

}  // namespace korvelt
