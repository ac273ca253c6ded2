/*
 * Runs PCRE2 over a repaired copy of the subject and returns the groups as strings of their own,
 * so a result outlives both. Each search compiles its pattern anew, matches, and lets groups_of
 * read the offsets that match left in the match data; nothing is kept between calls.
 * regex_first_group builds on regex_search.
 */
#include "util/regex.h"

// Must come before pcre2.h: it maps unsuffixed names such as pcre2_match to the 8-bit library,
// where offsets count bytes.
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

namespace {

using Code = std::unique_ptr<pcre2_code, decltype(&pcre2_code_free)>;
using MatchData = std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)>;

Code compile(std::string_view pattern, unsigned flags) {
    std::unique_ptr<pcre2_compile_context, decltype(&pcre2_compile_context_free)> context(
        pcre2_compile_context_create(nullptr), &pcre2_compile_context_free);
    // Overrides the library's built-in default, so a "\r" before "\n" is an ordinary character
    // that "." matches and a multiline "$" does not skip.
    pcre2_set_newline(context.get(), PCRE2_NEWLINE_LF);
    int error = 0;
    PCRE2_SIZE offset = 0;
    Code code(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), compile_options(flags),
                            &error, &offset, context.get()),
              &pcre2_code_free);
    if (!code) throw std::invalid_argument("bad pattern at offset " + std::to_string(offset));
    return code;
}

// The groups of the match in `match` (`found` as pcre2_match returned it); groups after
// the last one that matched are unset too.
RegexGroups groups_of(const pcre2_code* code, pcre2_match_data* match, int found, const std::string& subject) {
    // Start and end offsets in pairs, group 0 first; `found` is the highest group that matched
    // plus one. For "(a)|(b)|(c)" on "b" it is 3: group 1 is unset, group 2 is "b", and the resize
    // below adds group 3 as nothing, so the size depends on the pattern alone.
    const PCRE2_SIZE* spans = pcre2_get_ovector_pointer(match);
    RegexGroups groups;
    for (int i = 0; i < found; ++i) {
        if (spans[2 * i] == PCRE2_UNSET)
            groups.emplace_back();
        else
            groups.emplace_back(subject.substr(spans[2 * i], spans[2 * i + 1] - spans[2 * i]));
    }
    uint32_t capture_count = 0;
    pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &capture_count);
    groups.resize(capture_count + 1);
    return groups;
}

}  // namespace

// Every subject is made valid UTF-8 first, so the matcher is told not to check it again: it
// would check the whole subject at every match, and a long text with many matches would
// cost the square of its length.

std::optional<RegexGroups> regex_search(std::string_view pattern, std::string_view raw_subject, unsigned flags) {
    // The offsets of a match count in this copy, not in raw_subject: one bad byte becomes the
    // three bytes of U+FFFD.
    const std::string subject = utf8_replace_invalid(raw_subject);
    const Code code = compile(pattern, flags);
    MatchData match(pcre2_match_data_create_from_pattern(code.get(), nullptr), &pcre2_match_data_free);
    const int found = pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0,
                                  PCRE2_NO_UTF_CHECK, match.get(), nullptr);
    // Negative for no match and also for a matching error, such as a limit reached; both give
    // nothing.
    if (found <= 0) return std::nullopt;
    return groups_of(code.get(), match.get(), found, subject);
}

std::vector<RegexGroups> regex_find_all(std::string_view pattern, std::string_view raw_subject, unsigned flags) {
    const std::string subject = utf8_replace_invalid(raw_subject);
    const Code code = compile(pattern, flags);
    MatchData match(pcre2_match_data_create_from_pattern(code.get(), nullptr), &pcre2_match_data_free);
    std::vector<RegexGroups> all;
    PCRE2_SIZE start = 0;
    // An offset equal to the size is still tried, so "a*" finds its empty match in an empty
    // subject.
    while (start <= subject.size()) {
        const int found = pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), start,
                                      PCRE2_NO_UTF_CHECK, match.get(), nullptr);
        if (found <= 0) break;
        all.push_back(groups_of(code.get(), match.get(), found, subject));
        const PCRE2_SIZE* spans = pcre2_get_ovector_pointer(match.get());
        if (spans[1] > spans[0]) {
            start = spans[1];
        } else {
            // An empty match moves on by one whole character.
            if (start == subject.size()) break;
            start += decode_utf8(subject, start).length;
        }
    }
    return all;
}

std::optional<std::string> regex_first_group(std::string_view pattern, std::string_view subject, unsigned flags) {
    const std::optional<RegexGroups> groups = regex_search(pattern, subject, flags);
    // A pattern without capture groups gives only group 0, so [1] would be out of range.
    if (!groups || groups->size() < 2) return std::nullopt;
    return (*groups)[1];
}

}  // namespace korvelt
