#include "i18n/translations.h"

#include "util/json_text.h"
#include "util/safe_file.h"

namespace korvelt {

std::optional<std::string> translated_text(const std::filesystem::path& file, const std::string& language,
                                           const std::string& key) {
    try {
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) return std::nullopt;
        const Json texts = parse_json(read_text_file(file));
        if (!texts.is_object()) return std::nullopt;
        const auto table = texts.find(language);
        if (table == texts.end() || !table->is_object()) return std::nullopt;
        const auto text = table->find(key);
        if (text == table->end() || !text->is_string()) return std::nullopt;
        return text->get<std::string>();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace korvelt
