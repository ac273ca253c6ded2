/*
 * Builds the command line for a fresh run and executes it over this process. studio_restart_launch
 * passes the APPIMAGE setting, the arguments read back from /proc and the executable's path
 * through restart_launch; replace_process takes the result.
 */
#include "util/self_restart.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "util/paths.h"
#include "util/settings.h"

namespace korvelt {

ProgramLaunch restart_launch(const std::optional<std::string>& appimage, const std::vector<std::string>& arguments,
                             const std::string& own_executable) {
    if (appimage && !appimage->empty()) {
        ProgramLaunch launch{*appimage, {*appimage}};
        // The old first argument gives way to the AppImage path: {"studio", "--x"} becomes
        // {*appimage, "--x"}.
        if (arguments.size() > 1) launch.argv.insert(launch.argv.end(), arguments.begin() + 1, arguments.end());
        return launch;
    }
    ProgramLaunch launch{own_executable, arguments};
    if (launch.argv.empty()) launch.argv.push_back(own_executable);
    return launch;
}

std::vector<std::string> current_arguments() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::string> out;
    size_t start = 0;
    // Each argument ends in a NUL, so "a\0\0b\0" gives "a", "" and "b": an empty argument keeps
    // its place.
    while (start < text.size()) {
        size_t end = text.find('\0', start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

ProgramLaunch studio_restart_launch() {
    return restart_launch(settings::get("APPIMAGE"), current_arguments(), executable_path().string());
}

std::string replace_process(const ProgramLaunch& launch) {
    // The pointers borrow from launch.argv, which must stay unchanged until execv; execv finds the
    // end of the list by the null pointer.
    std::vector<char*> argv;
    for (const std::string& a : launch.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(launch.file.c_str(), argv.data());
    return launch.file + ": " + std::strerror(errno);
}

}  // namespace korvelt
