#pragma once
// What the profile-file commands (SAVE, SAVE AS, the LOAD browser, the project save dialog)
// need of the main window, and the dialog kit's box for a model outcome.

#include <string>
#include <vector>

#include "documents/document_outcome.h"
#include "documents/profile_document.h"
#include "model/mode.h"
#include "ui/widget.h"

namespace korvelt {

class ProfileFilesHost {
public:
    virtual ~ProfileFilesHost() = default;

    // The main window: panels are laid over it and popups belong to it.
    virtual ui::Widget window() const = 0;
    // The profile being edited, or null; and whether a project is open at all.
    virtual Mode* edited_mode() const = 0;
    virtual bool has_project() const = 0;
    // The project's profile slots (none without a project).
    virtual std::vector<ModePtr> profile_slots() const = 0;
    // What a document records beside the mode: the effect switches held by the panels and
    // the care engine, and the acclimatization values.
    virtual EffectSwitches effect_switches() const = 0;
    virtual AcclimValues acclim_values() const = 0;
    // The presets folder, this run's registry and last-path file.
    virtual DocumentPaths document_paths() const = 0;
    virtual void log_message(const std::string& message, const std::string& level) = 0;

    // After SAVE AS wrote the edited profile: its slot shown selected, the slot list rebuilt.
    // Throws when the profile is no slot of the project.
    virtual void show_saved_profile() = 0;
    // A document picked in the LOAD browser; `browser` is closed when the import succeeds.
    virtual void import_document(const std::string& path, ui::Widget browser) = 0;
};

// Shows the box of its kind; true only for YES of a question. Kind::None shows nothing.
bool show_box(const BoxMessage& box);

// A save's question before it overwrites a file: asked only while no long operation runs
// (tk/operation.h), whose next step it would hold until answered; refused then with one
// warn line. True only for YES.
bool ask_before_overwriting(ProfileFilesHost& host, const BoxMessage& question);

}  // namespace korvelt
