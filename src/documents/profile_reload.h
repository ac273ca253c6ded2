#pragma once
// The reload of registered profiles: the slot registry is read again and cleaned, and a new
// project is built with one profile per registered profile document, in registry order.

#include <filesystem>
#include <string>
#include <vector>

#include "model/project.h"
#include "util/json.h"

namespace korvelt {

// The profile of one registered document (the start-up restore's mapping,
// mode_from_profile_document); null when the document gives no profile.
ModePtr load_mode_from_json(const Json& document);

struct ReloadOutcome {
    // The project to install, or null: no registry, a failure (the window keeps its project),
    // or no document gave a profile (an empty project is never installed). After installing,
    // the window makes project->modes[0] its active profile (select_profile), so that edits
    // never go to a profile outside the project.
    ProjectPtr project;
    std::vector<std::string> console;
};

// Never throws; every report goes to standard output (and into `console`).
ReloadOutcome reload_autoload_profiles(const std::filesystem::path& registry_file);

}  // namespace korvelt
