#pragma once
// Perl-compatible regular expressions, for texts other programs print.

#include <optional>
#include <string>
#include <string_view>

namespace korvelt {

// The first capture group of the first match of `pattern` in `subject`; nothing when there
// is no match (or the group took no part in it). Throws std::invalid_argument for a pattern
// that does not compile.
std::optional<std::string> regex_first_group(std::string_view pattern, std::string_view subject);

}  // namespace korvelt
