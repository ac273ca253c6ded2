/*
 * Turns the assistant's step records into two forms of one plan: a JSON document saved to disk and
 * a Mode object for the running program. The functions share no state; what ties the two forms
 * together is the base name and the records passed to each. The saved form keeps the levels as
 * they came, while the Mode takes them through bright_levels.
 */
#include "assistant/ai_preset.h"

#include <unicode/uchar.h>

#include "assistant/step_records.h"
#include "util/json_text.h"
#include "util/safe_file.h"
#include "util/utf8.h"

namespace korvelt {

namespace {

// The cut comes before the filter, so dropped characters still use up the 15: "Start at 06:00 "
// shrinks to 11 characters.
constexpr size_t BASE_NAME_LENGTH = 15;

bool kept_in_base_name(char32_t c) {
    if (c == '.' || c == '_' || c == '-') return true;
    switch (u_charType(static_cast<UChar32>(c))) {
        case U_UPPERCASE_LETTER:
        case U_LOWERCASE_LETTER:
        case U_TITLECASE_LETTER:
        case U_MODIFIER_LETTER:
        case U_OTHER_LETTER:
            return true;
        default:
            // Numeric type is separate from the letter categories above, so ² and ½ pass as well
            // as plain digits.
            return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
    }
}

std::string profile_name(const std::string& base_name) { return "KI - " + base_name; }

// The record's levels for the file: its list as computed, the inner one when it holds one.
Json file_values(const Json& record) {
    const Json& bright = record.at("bright");
    // [[10, 20]] yields [10, 20], while [10, 20] and [10] come back unchanged.
    return bright.is_array() && bright.size() == 1 && bright[0].is_array() ? bright[0] : bright;
}

}  // namespace

std::string assistant_base_name(std::string_view text_input) {
    if (text_input.empty()) return "AI_Generated_Plan";
    std::string base;
    const std::string head = utf8_prefix(text_input, BASE_NAME_LENGTH);
    for (size_t i = 0; i < head.size();) {
        const CodePoint cp = decode_utf8(head, i);
        if (cp.valid && kept_in_base_name(cp.value)) base.append(head, i, cp.length);
        // Dropped and invalid characters are stepped over here too, not only the kept ones.
        i += cp.length;
    }
    return base;
}

Json ai_preset_document(const std::string& base_name, const Json& calculated_steps) {
    Json steps = Json::array();
    for (const Json& record : calculated_steps)
        steps.push_back({{"minute", record.at("min")}, {"fade", true}, {"values", file_values(record)}});
    return {{"software_version", "v3.1-FINAL"},
            {"profile_name", profile_name(base_name)},
            {"timestamp", "2026-06-30"},
            {"modes", Json::array({{{"name", profile_name(base_name)},
                                    {"description", "AI profile generated via Assistant"},
                                    {"steps", steps}}})}};
}

ModePtr ai_preset_mode(const std::string& base_name, const Json& calculated_steps) {
    auto mode = std::make_shared<Mode>(profile_name(base_name));
    for (const Json& record : calculated_steps) {
        const std::vector<Json> levels = bright_levels(record);
        mode->steps.push_back(std::make_shared<Step>(Step::from_values(record.at("min"), Json(levels), true)));
    }
    return mode;
}

std::filesystem::path write_ai_preset(const std::filesystem::path& presets_dir,
                                      const std::filesystem::path& last_path_file, const std::string& base_name,
                                      const Json& calculated_steps) {
    const std::filesystem::path file = presets_dir / ("KI_" + base_name + ".json");
    // The document is built in full before the write starts, and the last-path record follows only
    // once it succeeds, so a failure here leaves that record naming the earlier preset.
    write_file_atomic(file, dump_document(ai_preset_document(base_name, calculated_steps)));
    write_file_atomic(last_path_file, file.string());
    return file;
}

}  // namespace korvelt
