#pragma once
// Save: the edited profile written over the document the last-path file names when that
// document carries the profile's name (after a yes/no question), otherwise as a new document
// named after the profile in the presets folder; then entered last in the slot registry.
// The window runs plan_save, shows the plan's box (and asks the question), then perform_save.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "documents/document_outcome.h"
#include "documents/profile_document.h"
#include "model/mode.h"

namespace korvelt {

inline constexpr const char* NO_PROFILE_IN_RAM_TEXT = "Kein aktives Profil im RAM vorhanden!";

struct SavePlan {
    enum class Kind {
        Refused,    // no last-path file: show `box` (a warning) and stop
        Overwrite,  // ask `box` (a yes/no question); on YES perform_save writes over the target
        NewFile,    // no question: perform_save writes a new document
    };
    Kind kind = Kind::Refused;
    BoxMessage box;
    std::optional<std::string> overwrite_target;  // the last-path text, for Overwrite
    std::vector<std::string> console;
};

// Steps 1-4: reads the last-path file and the document it names; writes nothing.
SavePlan plan_save(const Mode* mode, const DocumentPaths& paths);

struct SaveOutcome {
    bool saved = false;  // the document was written
    BoxMessage box;      // "✅ STREAM COMPLETE" or "🔥 SAVE FAILURE" with the failure's text
    std::filesystem::path file;
    std::vector<LogLine> log;  // a "warn" line when the registry could not take the document
    std::vector<std::string> console;
};

// Writes the document, the last-path file (new documents only) and the registry; the mode
// then knows the document as its own. `slots` are the project's profile slots: the entry of
// the mode's earlier document goes unless another of them still holds that document.
SaveOutcome perform_save(const SavePlan& plan, Mode* mode, const EffectSwitches& switches,
                         const AcclimValues& acclim, const DocumentPaths& paths,
                         const std::vector<ModePtr>& slots = {});

// The box for a failure after perform_save (for example of the success box itself).
BoxMessage save_failure_box(const std::string& error_text);

}  // namespace korvelt
