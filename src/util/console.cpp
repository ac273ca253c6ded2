#include "util/console.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace korvelt::console {

void line(std::string_view text) {
    static std::mutex lock;
    std::string whole(text);
    whole += '\n';
    const std::lock_guard<std::mutex> hold(lock);
    std::fwrite(whole.data(), 1, whole.size(), stdout);
    std::fflush(stdout);
}

}  // namespace korvelt::console
