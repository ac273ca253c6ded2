/*
 * Rebuilds the project from the slot registry at start-up. The registry is created if absent, set
 * aside if it is not JSON, and then cleared of entries whose file is unset, not found or not named
 * as JSON. Each document left is read into one shared Project and RestoreResult, in registry
 * order. A document that fails is skipped with a warning, while a registry that cannot be used
 * ends the restore early. The caller supplies the current time and the print function.
 */
#include "app/slot_restore.h"

#include <cmath>

#include "documents/file_names.h"
#include "documents/profile_document.h"
#include "documents/slot_registry.h"
#include "util/clock.h"
#include "util/convert.h"
#include "util/json_text.h"

namespace korvelt {

namespace fs = std::filesystem;

namespace {

// Diagnostic text of a loosely typed value; null reads as None.
std::string text_of(const Json& value) { return loose_text(value).value_or("None"); }

// The error_code overload makes a path that cannot be examined count as no file instead of
// throwing.
bool is_regular_file(const std::string& file_text) {
    std::error_code ec;
    return fs::is_regular_file(registry_file_path(file_text), ec);
}

// A number as stored (a whole number stays whole); a text that reads as a whole number is
// taken too, anything else fails.
Json number_of(const Json& value, const char* what) {
    if (value.is_number()) return value;
    return Json(to_int(value, what));
}

// A missing value, a value that is not a number and a number that is not finite all give nullopt,
// so callers need only one test.
std::optional<double> finite_number(const std::optional<Json>& value) {
    if (!value || !value->is_number()) return std::nullopt;
    const double number = value->get<double>();
    return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

// A registry that is no JSON is kept beside under a dated name, and a new empty one begins,
// so that the profiles saved from now on come back again.
Json set_aside_broken_registry(const fs::path& registry_path, double now, const std::string& reason,
                               RestoreResult& result, const PrintLine& print) {
    fs::path aside = registry_path;
    // The suffix is appended to the whole file name, extension included, so slots.json becomes
    // slots.json.broken- followed by the date and time.
    aside += ".broken-" + format_date_time(local_date_time(static_cast<std::time_t>(now)), "%Y%m%d-%H%M%S");
    std::error_code ec;
    fs::rename(registry_path, aside, ec);
    // Throwing here keeps the unreadable registry: going on would write the new empty one over it.
    if (ec) throw std::runtime_error(reason + "; it cannot be set aside: " + ec.message());
    Json registry = {{"slots", Json::array()}};
    registry_write_object(registry_path, registry);
    print("⚠ AUTOLOAD REGISTRY BROKEN, SET ASIDE: " + aside.string());
    result.log_lines.emplace_back("⚠ The slot registry was no JSON (" + reason + "); it is kept as '" +
                                      aside.string() + "' and a new one was started.",
                                  "warn");
    return registry;
}

}  // namespace

// Takes over the stored days only if they are a finite number; otherwise the default of
// ResumedRamp stays. A start that is missing, unusable or in the future becomes now: with now at
// 1000, a stored 900 is kept and 1200 becomes 1000.
ResumedRamp resumed_ramp(const Mode& first, double now) {
    ResumedRamp ramp;
    if (finite_number(first.acclim_days)) ramp.days = *first.acclim_days;
    const std::optional<double> start = finite_number(first.acclim_start_time);
    ramp.start_time = start && *start <= now ? *first.acclim_start_time : Json(now);
    return ramp;
}

// Returns nullopt for a document that is not an object or holds no profile, and throws on a bad
// member. The project and result are shared by all documents of a restore, so they are touched
// only after the reading is done.
std::optional<ModePtr> read_registered_document(const fs::path& file, Project& project, RestoreResult& result,
                                                double now) {
    const Json doc = read_json_document(file);
    if (!doc.is_object()) return std::nullopt;

    // Everything is read first, so a bad member changes nothing.
    const ProjectSettings settings = read_project_settings(doc);
    ModePtr mode = mode_from_profile_document(doc);
    std::optional<Json> days, start;
    // The acclimation numbers are checked only while acclimation is on; otherwise they stay as
    // read and the ramp in the result is left alone.
    if (mode && mode->acclimation.value_or(false)) {
        if (mode->acclim_days) mode->acclim_days = number_of(*mode->acclim_days, "acclimation days");
        if (mode->acclim_start_time) mode->acclim_start_time = number_of(*mode->acclim_start_time, "acclimation start");
        // Without stored values the ramp lasts 7 days and starts now.
        days = mode->acclim_days.value_or(Json(7));
        start = mode->acclim_start_time.value_or(Json(now));
    }

    // Comes before the test for a mode, so a document without a profile still contributes its
    // project settings.
    settings.apply_to(project);
    if (!mode) return std::nullopt;
    // Each profile read overwrites both switches, so the last one decides. The ramp is overwritten
    // only by profiles with acclimation on: if the first has 14 days and the second has none, the
    // 14 days stay but the switches are the second's.
    result.clouds_active = mode->cloud_drift.value_or(false);
    result.storm_active = mode->thunderstorm.value_or(false);
    if (days) {
        result.acclim_total_days = days;
        result.acclim_start_time = start;
    }
    return mode;
}

RestoreResult restore_registered_slots(const fs::path& registry_path, double now, const PrintLine& print) {
    RestoreResult result;
    std::error_code ec;
    if (!fs::exists(registry_path, ec)) {
        try {
            registry_write(registry_path, Json::array());
            print("🆕 AUTOLOAD FILE CREATED: " + registry_path.string());
        } catch (const std::exception& e) {
            // Not fatal here: the load below then fails as well, and its catch ends the restore.
            print(std::string("❌ AUTOLOAD CREATE ERROR: ") + e.what());
        }
    }

    Json slots;
    try {
        Json registry;
        try {
            // Only text that is not JSON leads to setting the registry aside. Other errors go to
            // the outer catch, which leaves the file where it is.
            registry = registry_load(registry_path);
        } catch (const JsonTextError& e) {
            registry = set_aside_broken_registry(registry_path, now, e.what(), result, print);
        }
        slots = registry_slots(registry);
        if (registry_migrate(slots)) print("⚠ ALTES AUTOLOAD FORMAT ERKANNT");
        // Checked for the whole list before any entry is dropped, because the lookups by key below
        // need objects. One bad entry ends the restore with the registry file not rewritten.
        for (const Json& entry : slots)
            if (!entry.is_object()) throw ConversionError("a registry entry is not an object");
    } catch (const std::exception& e) {
        print(std::string("Autoload Error: ") + e.what());
        // Returns before a new Project is made and before the counts are set.
        return result;
    }

    const size_t before = slots.size();
    Json kept = Json::array();
    for (const Json& entry : slots) {
        const Json file = entry.contains("file") ? entry["file"] : Json();
        if (!truthy(file)) {
            // Tested in this order so that the file is known to be a string before its text is
            // used for the path and extension checks.
            print("⚠ AUTOLOAD SLOT OHNE DATEI ENTFERNT: " + text_of(entry));
        } else if (!file.is_string() || !is_regular_file(file.get<std::string>())) {
            print("🗑 AUTOLOAD PROFIL NICHT GEFUNDEN - ENTFERNE SLOT: " + text_of(entry.value("slot", Json())) + " " +
                  text_of(entry.value("name", Json())));
        } else if (!has_json_extension(file.get<std::string>())) {
            print("⚠ AUTOLOAD DATEI KEIN JSON - ENTFERNE SLOT: " + file.get<std::string>());
        } else {
            kept.push_back(entry);
        }
    }
    registry_renumber(kept);
    // The file is rewritten only if an entry was dropped. If writing fails, the restore still goes
    // on with the cleaned list in memory.
    if (kept.size() != before) {
        try {
            registry_write(registry_path, kept);
            print("🧹 AUTOLOAD REGISTRY CLEANED: " + registry_path.string() + " " + text_of(kept));
        } catch (const std::exception& e) {
            print(std::string("Autoload Error: ") + e.what());
        }
    } else {
        print("✅ AUTOLOAD: " + std::to_string(kept.size()) + " valid entries");
    }

    result.project = std::make_shared<Project>();
    // Clears any modes a new Project starts with, so that the empty test below shows whether a
    // document gave a profile.
    result.project->modes.clear();
    // Counts the entries kept, while loaded counts those that gave a profile: three entries with
    // one broken document end as registered 3, loaded 2.
    result.registered = kept.size();
    for (const Json& entry : kept) {
        const std::string file = entry["file"].get<std::string>();
        print("📂 AUTOLOAD READING: " + file);
        // One try per entry, so a broken document costs only its own slot. Its registry entry
        // stays in the file.
        try {
            if (auto mode = read_registered_document(registry_file_path(file), *result.project, result, now)) {
                (*mode)->document = file;
                result.project->modes.push_back(*mode);
                ++result.loaded;
            }
        } catch (const std::exception& e) {
            print("Autoload Error: " + file + ": " + e.what());
            result.log_lines.emplace_back("⚠ Autoload: skipped '" + registry_file_display(file) + "': " + e.what(),
                                          "warn");
        }
    }
    // Guarantees at least one mode, so that active_mode 0 is a valid index. This blank profile is
    // not counted in loaded, which stays 0 although the line below prints 1 profiles.
    if (result.project->modes.empty()) result.project->modes.push_back(std::make_shared<Mode>("Modus 1"));
    result.project->active_mode = 0;
    print("AUTOLOAD: " + std::to_string(result.project->modes.size()) + " profiles");
    return result;
}

}  // namespace korvelt
