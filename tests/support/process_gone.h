#pragma once
// Whether a process a test started, or one started under it, has ended.

#include <sys/types.h>

#include <fstream>
#include <string>

namespace korvelt::testing {

// Gone, or a zombie waiting for its (new) parent to reap it.
inline bool process_gone(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pid_text, name, state;
    if (!(stat >> pid_text >> name >> state)) return true;
    return state == "Z" || state == "X";
}

}  // namespace korvelt::testing
