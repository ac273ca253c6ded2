/*
 * Turns a list of profiles into one JSON document and writes it under a file stem derived from the
 * preset name. The document is built completely in memory before the atomic write starts, so an
 * error while building it leaves the file from an earlier backup as it was.
 */
#include "slots/slot_backup.h"

#include <cctype>
#include <locale.h>
#include <wctype.h>

#include "util/json_text.h"
#include "util/paths.h"
#include "util/safe_file.h"
#include "util/settings.h"
#include "util/utf8.h"

namespace korvelt {

namespace {

// Letters and digits as Unicode classifies them, whatever the process locale is.
bool is_letter_or_digit(char32_t c) {
    // Created once and kept for the life of the process. Where the system has no "C.UTF-8" locale
    // the handle is null, and only ASCII letters and digits count.
    static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    if (c < 0x80 || !unicode) return c < 0x80 && std::isalnum(static_cast<unsigned char>(c));
    return iswalnum_l(static_cast<wint_t>(c), unicode) != 0;
}

}  // namespace

std::filesystem::path slot_backup_folder() {
    if (const auto folder = settings::get("PRESET_BACKUP_DIR")) return *folder;
    return app_paths().data_dir / "backups";
}

std::string backup_stem(std::string_view name) {
    std::string kept;
    for (std::size_t i = 0; i < name.size();) {
        const CodePoint cp = decode_utf8(name, i);
        if (cp.valid && (cp.value == ' ' || cp.value == '_' || cp.value == '-' || is_letter_or_digit(cp.value)))
            kept.append(name.substr(i, cp.length));
        i += cp.length;
    }
    // When nothing but blanks was kept, find_last_not_of gives npos and npos + 1 wraps to 0, so
    // the whole string is erased.
    kept.erase(kept.find_last_not_of(' ') + 1);
    // Runs after the trim, so trailing blanks leave no underscores: "Reef 1/2 " is kept as "Reef
    // 12 ", trimmed to "Reef 12" and becomes "Reef_12".
    for (char& c : kept)
        if (c == ' ') c = '_';
    return kept.empty() ? "custom_preset" : kept;
}

Json slot_backup_document(const std::string& preset_name, const std::vector<ModePtr>& modes) {
    Json document = Json::object();
    document["preset_name"] = preset_name;
    document["active_slots"] = modes.size();
    Json slots = Json::array();
    for (const ModePtr& mode : modes) {
        Json steps = Json::array();
        for (const StepPtr& step : mode->steps)
            steps.push_back(Json{{"time", step->time_min}, {"channels", step->brightness}, {"fade", step->fade}});
        slots.push_back(Json{{"name", mode->name}, {"description", mode->description.value_or("Custom")},
                             {"steps", std::move(steps)}});
    }
    document["modes"] = std::move(slots);
    return document;
}

std::filesystem::path write_slot_backup(const std::filesystem::path& folder, const std::string& preset_name,
                                        const std::vector<ModePtr>& modes) {
    const std::filesystem::path file = folder / (backup_stem(preset_name) + ".json");
    write_file_atomic(file, dump_document(slot_backup_document(preset_name, modes), true));
    return file;
}

}  // namespace korvelt
