#pragma once
// The commit of the project save dialog: the edited profile as a profile document under a
// typed name in the folder the dialog shows. The window runs plan_folder_save, shows the
// plan's box (asking before it replaces a file), then write_folder_save.

#include <filesystem>
#include <string>
#include <vector>

#include "documents/document_outcome.h"
#include "documents/profile_document.h"
#include "model/mode.h"

namespace korvelt {

struct FolderSavePlan {
    enum class Kind {
        Refused,  // show `box` (a warning); the dialog stays open
        Ask,      // the file exists: ask `box` (yes/no); on YES write over it
        Write,    // a new file
    };
    Kind kind = Kind::Refused;
    BoxMessage box;
    std::string name;            // the typed name without outer white space and ".json"
    std::filesystem::path file;  // folder / (name + ".json")
};

// The typed name follows the Save As rules: trimmed, a ".json" ending in any case removed,
// refused when empty or when it would leave the folder.
FolderSavePlan plan_folder_save(const std::string& typed_name, const std::string& folder);

struct FolderSaveOutcome {
    bool saved = false;  // the window then closes the dialog
    BoxMessage box;      // "Success" or "Crash Recovery"
    std::vector<LogLine> log;
};

// Writes the export document of `mode` to the plan's file; touches no registry and no
// last-path file.
FolderSaveOutcome write_folder_save(const FolderSavePlan& plan, const Mode* mode, const EffectSwitches& switches,
                                    const AcclimValues& acclim);

}  // namespace korvelt
