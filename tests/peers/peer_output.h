#pragma once
// How a peer answers the test driving it: one whole line on standard output at a time,
// flushed at once, from any of its threads.

#include <cstdio>
#include <mutex>
#include <string>

inline void say(const std::string& line) {
    static std::mutex out;
    std::lock_guard lock(out);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
