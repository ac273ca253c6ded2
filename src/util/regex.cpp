#include "util/regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>
#include <stdexcept>

#include "util/utf8.h"

namespace korvelt {

namespace {

uint32_t compile_options(unsigned flags) {
    uint32_t options = PCRE2_UTF | PCRE2_UCP;
    if (flags & REGEX_CASELESS) options |= PCRE2_CASELESS;
    if (flags & REGEX_DOTALL) options |= PCRE2_DOTALL;
    if (flags & REGEX_MULTILINE) options |= PCRE2_MULTILINE;
    if (flags & REGEX_ANCHORED) options |= PCRE2_ANCHORED;
    return options;
}

}  // namespace

std::optional<RegexGroups> regex_search(std::string_view pattern, std::string_view raw_subject, unsigned flags) {
    const std::string subject = utf8_replace_invalid(raw_subject);
    std::unique_ptr<pcre2_compile_context, decltype(&pcre2_compile_context_free)> context(
        pcre2_compile_context_create(nullptr), &pcre2_compile_context_free);
    pcre2_set_newline(context.get(), PCRE2_NEWLINE_LF);
    int error = 0;
    PCRE2_SIZE offset = 0;
    std::unique_ptr<pcre2_code, decltype(&pcre2_code_free)> code(
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), compile_options(flags), &error,
                      &offset, context.get()),
        &pcre2_code_free);
    if (!code) throw std::invalid_argument("bad pattern at offset " + std::to_string(offset));
    std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> match(
        pcre2_match_data_create_from_pattern(code.get(), nullptr), &pcre2_match_data_free);
    const int found = pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0,
                                  match.get(), nullptr);
    if (found <= 0) return std::nullopt;
    const PCRE2_SIZE* spans = pcre2_get_ovector_pointer(match.get());
    RegexGroups groups;
    for (int i = 0; i < found; ++i) {
        if (spans[2 * i] == PCRE2_UNSET)
            groups.emplace_back();
        else
            groups.emplace_back(subject.substr(spans[2 * i], spans[2 * i + 1] - spans[2 * i]));
    }
    // Groups after the last one that matched are unset too.
    uint32_t capture_count = 0;
    pcre2_pattern_info(code.get(), PCRE2_INFO_CAPTURECOUNT, &capture_count);
    groups.resize(capture_count + 1);
    return groups;
}

std::optional<std::string> regex_first_group(std::string_view pattern, std::string_view subject, unsigned flags) {
    const std::optional<RegexGroups> groups = regex_search(pattern, subject, flags);
    if (!groups || groups->size() < 2) return std::nullopt;
    return (*groups)[1];
}

}  // namespace korvelt
