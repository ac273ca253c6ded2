/*
 * Reads the system name from uname; a failed call gives "", which is_linux answers with false.
 */
#include "util/system_name.h"

#include <sys/utsname.h>

#include "util/ascii.h"

namespace korvelt {

std::string system_name() {
    struct utsname uts {};
    if (uname(&uts) != 0) return "";
    return uts.sysname;
}

bool is_linux(std::string_view system_name) { return ascii_lower(system_name) == "linux"; }

}  // namespace korvelt
