#pragma once
// The request address as every sender of the controller link reads it.

#include <string>

#include "controller/link_host.h"

namespace korvelt {

// The IP field's text without surrounding blanks ("" for a blank field), or the default
// address while there is no field (before the layout, after the window). Any thread.
std::string target_ip(const LinkReporter& reporter);

}  // namespace korvelt
