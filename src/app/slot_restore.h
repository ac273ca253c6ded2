#pragma once
// Reading the registered profile documents back at start: the registry is cleaned, and
// every registered document that reads whole becomes one profile slot.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/project.h"
#include "util/json.h"

namespace korvelt {

struct RestoreResult {
    // The new project; null when the registry itself could not be read.
    ProjectPtr project;
    // How many documents were registered, and how many of them became profiles.
    size_t registered = 0;
    size_t loaded = 0;
    // The weather switches of the last document with a timeline.
    std::optional<bool> clouds_active;
    std::optional<bool> storm_active;
    // The acclimatization of the last document that had it switched on.
    std::optional<Json> acclim_total_days;  // numbers as stored: 14 stays whole
    std::optional<Json> acclim_start_time;
    // Lines for the log view, with their levels (documents that were skipped).
    std::vector<std::pair<std::string, std::string>> log_lines;
};

using PrintLine = std::function<void(const std::string&)>;

// Creates the registry when missing, cleans and renumbers it (writing it back only when
// entries were dropped), then reads every registered document. A document that cannot be
// read is skipped with a warning naming it; its entry stays. `now` is the current time in
// seconds since the epoch.
RestoreResult restore_registered_slots(const std::filesystem::path& registry_path, double now, const PrintLine& print);

// One registered document as a profile, or nothing when it has no timeline. Applies the
// document's channel names, colours and voltage to `project` only when the whole document
// reads. Throws on a document that cannot be read or has a bad member.
std::optional<ModePtr> read_registered_document(const std::filesystem::path& file, Project& project,
                                                RestoreResult& result, double now);

// The acclimatization the first profile resumes at start, so a restart goes on with the same
// ramp: its stored day count when that is a finite number (nothing: the window reads the
// duration box), and its stored start when that is a finite time not after `now`; a
// missing, broken or future start begins the ramp at `now`. Numbers stay as stored.
struct ResumedRamp {
    std::optional<Json> days;
    Json start_time;
};
ResumedRamp resumed_ramp(const Mode& first, double now);

}  // namespace korvelt
