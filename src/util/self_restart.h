#pragma once
// A new run of the studio in place of this one, with the same arguments and environment.

#include <optional>
#include <string>
#include <vector>

namespace korvelt {

struct ProgramLaunch {
    std::string file;
    std::vector<std::string> argv;
};

// With `appimage` set (not empty): that file, given the current arguments after the first.
// Otherwise `own_executable` with the current arguments unchanged.
ProgramLaunch restart_launch(const std::optional<std::string>& appimage, const std::vector<std::string>& arguments,
                             const std::string& own_executable);

// This run's argument vector, as the system keeps it.
std::vector<std::string> current_arguments();

// The launch of this studio's restart (APPIMAGE, the arguments, the executable).
ProgramLaunch studio_restart_launch();

// Replaces the running process (no shell, the environment kept). Returns only when that
// failed, with the reason.
std::string replace_process(const ProgramLaunch& launch);

}  // namespace korvelt
