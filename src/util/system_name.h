#pragma once
// The operating system's name as it reports it ("Linux", "Darwin", ...).

#include <string>
#include <string_view>

namespace korvelt {

std::string system_name();

// Whether a system name, in any letter case, names Linux: the rule of every Linux-only step.
bool is_linux(std::string_view system_name);

}  // namespace korvelt
