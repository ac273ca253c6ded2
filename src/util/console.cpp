/*
 * Sends both kinds of line through write_line, whose one lock covers stdout and stderr, so lines
 * written here by different threads do not mix.
 */
#include "util/console.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace korvelt::console {

namespace {

void write_line(std::FILE* stream, std::string_view text) {
    static std::mutex lock;
    // Joined before locking, so one fwrite carries text and line end.
    std::string whole(text);
    whole += '\n';
    const std::lock_guard<std::mutex> hold(lock);
    if (stream == stderr) std::fflush(stdout);  // what came before stays before
    std::fwrite(whole.data(), 1, whole.size(), stream);
    std::fflush(stream);
}

}  // namespace

void line(std::string_view text) { write_line(stdout, text); }

void error_line(std::string_view text) { write_line(stderr, text); }

}  // namespace korvelt::console
