#pragma once
// The profile document: one day profile per JSON file, seven members in a fixed order,
// written by Save, Save As and the export builder and read by the import, the reload of
// registered profiles and the start-up restore.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/mode.h"
#include "model/project.h"
#include "util/json.h"

namespace korvelt {

// A document, registry or autosave file whose content is not what it must be. what() is
// the text the user sees after the operation's own prefix.
class DocumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A timeline longer than a profile holds (MAX_STEPS): "has N steps; a profile holds at most 48."
class TooManySteps : public DocumentError {
public:
    explicit TooManySteps(std::size_t count);
    std::size_t count;
};

inline constexpr const char* SOFTWARE_VERSION = "v3.1-FINAL";
inline constexpr const char* DOCUMENT_TIMESTAMP = "2026-07-23";  // fixed, not the date of saving
inline constexpr const char* NO_ACTIVE_PROFILE_TEXT = "Kein aktives Profil vorhanden!";
inline constexpr const char* NO_TIMELINE_TEXT = "Keine aktive Timeline gefunden!";

// The effect switches that live outside the mode, gathered by the main window from their
// owners: the right control panel (all false without it) and the care engine's module
// table (a missing key, or no care engine, counts as false).
struct EffectSwitches {
    bool cloud_drift = false;   // right panel clouds_active
    bool thunderstorm = false;  // right panel storm_active
    bool moon = false;          // module "moon_cycle"
    bool acclimation = false;   // module "fish_acclimation"
    bool seasonal = false;      // module "seasonal_light"
    bool algae_guard = false;   // module "algae_guard"
};

// The main window's acclim_total_days and acclim_start_time, as JSON numbers so that a float
// (7.0, 14.0) and an integer (7, which the start-up restore can bring in) are written apart.
// Without those values on the main window: 7 and 0.
struct AcclimValues {
    Json days = 7;
    Json start_time = 0;
};

// The document of `mode` under `profile_name` (Save As passes the typed name).
Json build_profile_document(const Mode& mode, const std::string& profile_name, const EffectSwitches& switches,
                            const AcclimValues& acclim);

// The export builder: the document of the profile being edited under its own name.
// Throws DocumentError(NO_ACTIVE_PROFILE_TEXT) without a mode. Changes nothing.
Json build_export_document(const Mode* mode, const EffectSwitches& switches, const AcclimValues& acclim);

// The file text: 4-space indent, non-ASCII unescaped, no newline at the end.
std::string profile_document_text(const Json& document);

// ---- reading ----

// The whole file, read as UTF-8 and parsed. Throws FileReadError or JsonTextError.
Json read_json_document(const std::filesystem::path& file);

// A loosely typed name as text: a text as it is, other scalars and containers as their
// compact JSON text; null gives nothing.
std::optional<std::string> loose_text(const Json& value);

// The steps of a "timeline" list in list order: a missing "minute" is 0, a missing "fade"
// true (else its truth), "values" padded with zeros and cut to five (missing: five zeros),
// then converted and clamped as every step is. Throws DocumentError for a timeline that is
// no list, an entry that is no object or "values" that is no list, and ConversionError for
// a minute or level without an integer form, and TooManySteps, before reading an entry, for
// more entries than a profile holds.
std::vector<StepPtr> read_timeline(const Json& timeline);

// The project members a profile document may carry: "ch_names" and "ch_colors" (a list of
// texts, taken when present and true) and "voltage" (taken as found whenever present).
struct ProjectSettings {
    std::optional<std::vector<std::string>> ch_names;
    std::optional<std::vector<std::string>> ch_colors;
    std::optional<Json> voltage;

    // Lists of another length than NUM_CH are cut, or filled up from the project's own entries.
    void apply_to(Project& project) const;
};
// Throws DocumentError for channel names or colours that are not a list of texts.
ProjectSettings read_project_settings(const Json& document);

// The profile of a document as the start-up restore maps it: name from "profile_name"
// ("JSON Timeline" without it), description "Korvelt Timeline Preset", the switches of the
// "effects" block on the mode (smooth_fading, weather_sync, cloud_drift, thunderstorm,
// moon, acclimation, seasonal, algae_guard; a missing one is false) with acclim_days and
// acclim_start_time as found, and the steps of "timeline". Nothing (null) for a document
// that is no object or has no "timeline". Throws DocumentError or ConversionError for a bad
// effects block or timeline.
ModePtr mode_from_profile_document(const Json& document);

}  // namespace korvelt
