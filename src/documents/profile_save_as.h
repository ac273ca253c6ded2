#pragma once
// Save As: the edited profile as a new profile document under a typed name in the presets
// folder, recorded in the last-path file and the autoload slot registry. The window owns
// the popup; it calls save_as with the entry's text and acts on the outcome.

#include <filesystem>
#include <string>
#include <vector>

#include "documents/document_outcome.h"
#include "documents/profile_document.h"
#include "model/mode.h"

namespace korvelt {

struct SaveAsOutcome {
    // The document was written and the mode carries the typed name. The window then closes
    // the popup, makes the mode the current slot again (select_profile), rebuilds the slot
    // list and shows `box`. Otherwise it shows `box` and leaves the popup open.
    bool saved = false;
    std::string name;               // the name after trimming and the ".json" rule
    std::filesystem::path file;     // the document written
    BoxMessage box;
    std::vector<LogLine> log;       // lines for the log view, in order
    std::vector<std::string> console;
};

// One press of the popup's save button. `mode` is the window's active mode (may be null);
// it is renamed to the typed name after a successful write. `slots` are the project's
// profile slots: the registry entry of the mode's earlier document moves to the new one
// unless another of them still holds that document.
SaveAsOutcome save_as(const std::string& typed_name, Mode* mode, const EffectSwitches& switches,
                      const AcclimValues& acclim, const DocumentPaths& paths,
                      const std::vector<ModePtr>& slots = {});

// The box for a failure in the window's own steps after a successful write.
BoxMessage save_as_failure_box(const std::string& error_text);

}  // namespace korvelt
