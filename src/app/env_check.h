#pragma once
// The start-up check for the external programs the studio calls. It only reports: what is
// missing and the command that would install it. It never installs anything itself and
// never holds up the start.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace korvelt {

struct EnvCheckInput {
    std::filesystem::path executable;  // the running executable
    std::filesystem::path invoked;     // argv[0] made absolute
    std::string os_name;               // as the system gives it, e.g. "Linux"
    std::string os_release;
    std::function<bool(const std::string& program)> program_found;
    std::function<bool(const std::filesystem::path&)> file_exists;
    // The command each external program is looked up under (settings may rename them).
    std::vector<std::pair<std::string, std::string>> programs;  // (package name, command)
};

// The lines the check prints, in order.
std::vector<std::string> environment_check_lines(const EnvCheckInput& input);

// Runs the check for this process and prints its lines; does nothing when KORVELT_ENV_CHECK is "0".
void auto_repair_system_environment(const std::string& argv0);

}  // namespace korvelt
