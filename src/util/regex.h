#pragma once
// Perl-compatible regular expressions, for texts other programs print. Patterns are UTF-8;
// in a subject each byte that starts no valid UTF-8 sequence is read as U+FFFD (and so
// returned in groups). "\s", "\d" and letter case follow Unicode; "." stops only at "\n".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvelt {

enum RegexFlag : unsigned {
    REGEX_CASELESS = 1,   // letter case is ignored
    REGEX_DOTALL = 2,     // "." matches "\n" too
    REGEX_MULTILINE = 4,  // "^" and "$" also at line breaks
    REGEX_ANCHORED = 8,   // the match must start where the subject starts
};

// Capture groups of one match, group 0 (the whole match) first; a group that took no part
// in the match is nothing.
using RegexGroups = std::vector<std::optional<std::string>>;

// The first match of `pattern` in `subject`, or nothing. Throws std::invalid_argument for a
// pattern that does not compile.
std::optional<RegexGroups> regex_search(std::string_view pattern, std::string_view subject, unsigned flags = 0);

// Every match, left to right and without overlap, each as long as the pattern takes it.
std::vector<RegexGroups> regex_find_all(std::string_view pattern, std::string_view subject, unsigned flags = 0);

// Group 1 of the first match; nothing when there is no match or the group took no part.
std::optional<std::string> regex_first_group(std::string_view pattern, std::string_view subject, unsigned flags = 0);

}  // namespace korvelt
