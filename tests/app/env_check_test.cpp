/*
 * Checks the lines environment_check_lines returns, using a made-up environment instead of the
 * real machine. The helper builds an input whose two lookups answer from sets, so a case is
 * described by the programs that are missing, the paths that exist and the system name. A table
 * covers the choice of install hint, and a second test covers a start from an AppImage mount.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/env_check.h"

using namespace korvelt;

namespace {

EnvCheckInput input(std::set<std::string> missing, std::set<std::string> files, std::string os = "Linux") {
    EnvCheckInput in;
    in.executable = "/usr/bin/korvelt";
    in.invoked = "/usr/bin/korvelt";
    in.os_name = os;
    in.os_release = "6.1";
    // Both lookups hold copies of their sets, because the returned input outlives the parameters
    // and references would dangle.
    in.program_found = [missing](const std::string& p) { return !missing.count(p); };
    in.file_exists = [files](const std::filesystem::path& p) { return files.count(p.string()) > 0; };
    // The report follows this order, not that of the set: for esptool and curl it reads
    // ['esptool', 'curl'], although the set sorts curl first.
    in.programs = {{"esptool", "esptool"}, {"lsof", "lsof"}, {"curl", "curl"}};
    return in;
}

}  // namespace

TEST(EnvironmentCheck, ReportsWhatIsMissingAndHowToInstallItWithoutRunningAnything) {
    struct Case {
        std::set<std::string> missing;
        std::set<std::string> files;
        std::string os;
        std::vector<std::string> expected;
    };
    const std::string all_here =
        "[OS-GUARD] -> All audio drivers, flash utilities and filesystem engines are perfectly loaded.";
    const Case cases[] = {
        {{}, {}, "Linux", {all_here}},
        {{"esptool"},
         {"/etc/debian_version"},
         "Linux",
         {"[OS-GUARD] Attention: Missing components detected: ['esptool']",
          "[OS-GUARD] Detected operating system: Linux (6.1)",
          "[OS-GUARD] Install the missing programs with: sudo apt-get install -y esptool"}},
        {{"esptool", "curl"},
         {"/etc/apt"},
         "Linux",
         {"[OS-GUARD] Attention: Missing components detected: ['esptool', 'curl']",
          "[OS-GUARD] Detected operating system: Linux (6.1)",
          "[OS-GUARD] Install the missing programs with: sudo apt-get install -y esptool curl"}},
        {{"lsof"},
         {"/etc/arch-release"},
         "Linux",
         {"[OS-GUARD] Attention: Missing components detected: ['lsof']",
          "[OS-GUARD] Detected operating system: Linux (6.1)",
          "[OS-GUARD] Install the missing programs with: sudo pacman -S --needed lsof"}},
        {{"lsof"},
         {},
         "Linux",
         {"[OS-GUARD] Attention: Missing components detected: ['lsof']",
          "[OS-GUARD] Detected operating system: Linux (6.1)",
          "[OS-GUARD] Install the missing programs with your system's package manager."}},
    };
    // Whole vectors are compared, so an extra or reordered line fails as well.
    for (const Case& c : cases) EXPECT_EQ(environment_check_lines(input(c.missing, c.files, c.os)), c.expected);
}

TEST(EnvironmentCheck, IsSkippedInsideAMountedAppImage) {
    EnvCheckInput in = input({"esptool"}, {});
    // Only the invoked path changes; executable still names /usr/bin/korvelt, and the missing
    // esptool must go unreported.
    in.invoked = "/tmp/.mount_Ab12/usr/bin/korvelt";
    EXPECT_EQ(environment_check_lines(in),
              std::vector<std::string>{"[OS-GUARD] AppImage erkannt - Reparatur übersprungen."});
}
