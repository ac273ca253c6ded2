#pragma once
// The profile import: one profile document chosen in the load browser becomes a profile
// slot of the window's project, is registered for the next start and becomes the last-used
// document. The whole document is read and checked before anything changes, so a bad
// document leaves the project, the registry and the last-path file as they were.

#include <string>
#include <vector>

#include "documents/document_outcome.h"
#include "model/project.h"

namespace korvelt {

inline constexpr const char* NOT_A_PROFILE_TEXT =
    "JSON enthält kein gültiges Korvelt Profil (keine Timeline gefunden)";

struct ImportOutcome {
    enum class Status {
        Ignored,   // empty path or nothing there: nothing happens, the browser stays open
        Failed,    // log `log` (an "err" line); the browser stays open; the project is unchanged
        Imported,  // the project was changed (see import_profile); refresh, log `log`, close the browser
    };
    Status status = Status::Ignored;
    std::string display_name;
    // In order: a "warn" line on a name clash, one when the registry could not take the
    // document, then the "ok" line.
    std::vector<LogLine> log;
    std::vector<std::string> console;
};

// Imports `filepath` into `project` (a new project is made when it is null). On Imported the
// project holds the new profile (a lone default "Modus 1" without steps dropped; a profile of the same
// name already there kept as it was and the document's profile discarded), the document's
// channel names, colours and voltage, and active_mode 0. The window then sets its
// active_slot_idx to 0 and its active_mode to project->modes[0] and refreshes its panels.
ImportOutcome import_profile(const std::string& filepath, ProjectPtr& project, const DocumentPaths& paths);

}  // namespace korvelt
