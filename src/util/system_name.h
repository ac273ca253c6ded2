#pragma once
// The operating system's name as it reports it ("Linux", "Darwin", ...).

#include <string>

namespace korvelt {

std::string system_name();

}  // namespace korvelt
