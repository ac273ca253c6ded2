#include "util/system_name.h"

#include <sys/utsname.h>

namespace korvelt {

std::string system_name() {
    struct utsname uts {};
    if (uname(&uts) != 0) return "";
    return uts.sysname;
}

}  // namespace korvelt
