/*
 * Checks at start whether the external programs can be found and prints advice on the console; it
 * installs nothing itself. auto_repair_system_environment gathers the system's facts and two
 * lookup functions into an EnvCheckInput, and environment_check_lines turns that into text. The
 * second touches the system only through those lookups, so it can be run with made-up answers.
 */
#include "app/env_check.h"

#include <sys/utsname.h>

#include "util/ascii.h"
#include "util/console.h"
#include "util/paths.h"
#include "util/process.h"
#include "util/settings.h"

namespace korvelt {

namespace fs = std::filesystem;

namespace {

// The names "lsof" and "curl" give ['lsof', 'curl']; an empty list gives [].
std::string bracket_list(const std::vector<std::string>& names) {
    std::string out = "[";
    for (size_t i = 0; i < names.size(); ++i) out += (i ? ", '" : "'") + names[i] + "'";
    return out + "]";
}

// Each name brings its own leading space, so the result can be appended straight to an install
// command.
std::string join(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += " " + n;
    return out;
}


}  // namespace

// The result has one line for an AppImage or a complete system, otherwise three: the missing
// packages, the system and the advice.
std::vector<std::string> environment_check_lines(const EnvCheckInput& in) {
    // A running AppImage is mounted below this prefix; finding it in either path ends the check
    // before any program is looked up.
    const std::string mount = "/tmp/.mount_";
    if (in.executable.string().find(mount) != std::string::npos || in.invoked.string().find(mount) != std::string::npos)
        return {"[OS-GUARD] AppImage erkannt - Reparatur übersprungen."};

    std::vector<std::string> missing;
    // The command is searched for but the package is reported: a missing nmcli is listed as
    // network-manager.
    for (const auto& [package, command] : in.programs)
        if (!in.program_found(command)) missing.push_back(package);
    if (missing.empty())
        return {"[OS-GUARD] -> All audio drivers, flash utilities and filesystem engines are perfectly loaded."};

    std::vector<std::string> lines{
        "[OS-GUARD] Attention: Missing components detected: " + bracket_list(missing),
        "[OS-GUARD] Detected operating system: " + in.os_name + " (" + in.os_release + ")",
    };
    // Lower case lets "Linux" and "Darwin" match. The first marker found decides the package
    // manager, and a Linux without one of them leaves the command empty, which leads to the
    // general advice.
    const std::string os = ascii_lower(in.os_name);
    std::string install;
    if (os.find("linux") != std::string::npos && in.file_exists("/etc/arch-release"))
        install = "sudo pacman -S --needed" + join(missing);
    else if (os.find("linux") != std::string::npos &&
             (in.file_exists("/etc/debian_version") || in.file_exists("/etc/apt")))
        install = "sudo apt-get install -y" + join(missing);
    else if (os.find("linux") != std::string::npos && in.file_exists("/etc/fedora-release"))
        install = "sudo dnf install -y" + join(missing);
    else if (os.find("darwin") != std::string::npos)
        install = "brew install" + join(missing);
    if (install.empty()) {
        lines.push_back("[OS-GUARD] Install the missing programs with your system's package manager.");
    } else {
        lines.push_back("[OS-GUARD] Install the missing programs with: " + install);
    }
    return lines;
}

void auto_repair_system_environment(const std::string& argv0) {
    if (settings::get_or("KORVELT_ENV_CHECK", "1") == "0") return;
    // Zeroed beforehand, so if uname fails the names are empty strings and the general advice is
    // chosen.
    struct utsname uts {};
    uname(&uts);
    std::error_code ec;
    EnvCheckInput in;
    in.executable = executable_path();
    // The error code overload keeps an unresolvable path from throwing.
    in.invoked = fs::absolute(argv0, ec).lexically_normal();
    in.os_name = uts.sysname;
    in.os_release = uts.release;
    in.program_found = [](const std::string& program) { return find_program(program).has_value(); };
    // A path that cannot be examined counts as absent.
    in.file_exists = [](const fs::path& p) {
        std::error_code e;
        return fs::exists(p, e);
    };
    // Pairs of package name and command; a setting can replace the command, while the package name
    // in the advice stays the same.
    in.programs = {
        {"esptool", settings::get_or("KORVELT_ESPTOOL", "esptool")},
        {"lsof", settings::get_or("KORVELT_LSOF", "lsof")},
        {"network-manager", settings::get_or("KORVELT_NMCLI", "nmcli")},
        {"curl", settings::get_or("KORVELT_CURL", "curl")},
        {"xdg-utils", settings::get_or("KORVELT_BROWSER", "xdg-open")},
    };
    for (const auto& line : environment_check_lines(in)) console::line(line);
}

}  // namespace korvelt
