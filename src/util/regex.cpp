#include "util/regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>
#include <stdexcept>

namespace korvelt {

std::optional<std::string> regex_first_group(std::string_view pattern, std::string_view subject) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    std::unique_ptr<pcre2_code, decltype(&pcre2_code_free)> code(
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), 0, &error, &offset, nullptr),
        &pcre2_code_free);
    if (!code) throw std::invalid_argument("bad pattern at offset " + std::to_string(offset));
    std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> match(
        pcre2_match_data_create_from_pattern(code.get(), nullptr), &pcre2_match_data_free);
    const int found = pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0,
                                  match.get(), nullptr);
    if (found < 2) return std::nullopt;
    const PCRE2_SIZE* spans = pcre2_get_ovector_pointer(match.get());
    if (spans[2] == PCRE2_UNSET) return std::nullopt;
    return std::string(subject.substr(spans[2], spans[3] - spans[2]));
}

}  // namespace korvelt
