/*
 * Splits saving into a decision and a write, so that the window can ask its question in between.
 * The plan cleans the typed name, refuses bad ones and looks whether the target exists, without
 * touching the disk's contents. The write then takes the file path from that plan and reports
 * success or failure as a box, with a log line on success.
 */
#include "profiles/folder_save.h"

#include <exception>
#include <system_error>

#include "documents/file_names.h"
#include "documents/profile_save_as.h"
#include "util/convert.h"
#include "util/safe_file.h"

namespace korvelt {

FolderSavePlan plan_folder_save(const std::string& typed_name, const std::string& folder) {
    // Starts as Refused, so the early returns below need to set only the box.
    FolderSavePlan plan;
    std::string name = py_strip(typed_name);
    // Cuts the five characters of ".json", since the ending is added again below: "Plan.JSON"
    // becomes "Plan" and is saved as "Plan.json".
    if (has_json_extension(name)) name.resize(name.size() - 5);
    plan.name = name;
    if (name.empty()) {
        plan.box = {BoxMessage::Kind::Warning, "Input Error", "Filename must not be empty!"};
        return plan;
    }
    if (!is_safe_profile_name(name)) {
        plan.box = {BoxMessage::Kind::Warning, "Input Error", std::string(UNSAFE_PROFILE_NAME_TEXT)};
        return plan;
    }
    plan.file = std::filesystem::path(folder) / (name + ".json");
    // With an error code, a path that cannot be examined does not throw out of the plan.
    std::error_code ec;
    if (std::filesystem::exists(plan.file, ec)) {
        plan.kind = FolderSavePlan::Kind::Ask;
        plan.box = {BoxMessage::Kind::Question, "💾 SECURE DATA STREAM",
                    "Existing profile will be overwritten!\n\n" + name + ".json\n\nContinue?"};
    } else {
        plan.kind = FolderSavePlan::Kind::Write;
    }
    return plan;
}

FolderSaveOutcome write_folder_save(const FolderSavePlan& plan, const Mode* mode, const EffectSwitches& switches,
                                    const AcclimValues& acclim) {
    FolderSaveOutcome out;
    // Ask and Write are treated alike from here on, so the caller must have the user's yes before
    // passing an Ask plan.
    if (plan.kind == FolderSavePlan::Kind::Refused) return out;
    try {
        // Thrown inside the try so that a missing mode ends in the same failure box as a failed
        // write; past the try, `mode` is known to be set.
        if (!mode) throw DocumentError(NO_TIMELINE_TEXT);
        write_file_atomic(plan.file, profile_document_text(build_export_document(mode, switches, acclim)));
    } catch (const std::exception& e) {
        out.box = save_as_failure_box(e.what());
        return out;
    }
    out.saved = true;
    out.box = {BoxMessage::Kind::Info, "Success", "Backup successful!\nSaved to: " + plan.file.string()};
    out.log.push_back({"ok", "✓ Profile '" + mode->name + "' saved to " + plan.file.string()});
    return out;
}

}  // namespace korvelt
