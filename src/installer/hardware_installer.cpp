#include "installer/hardware_installer.h"

#include <cstdio>

#include "util/paths.h"
#include "util/settings.h"

namespace korvelt {

namespace fs = std::filesystem;

fs::path installer_base_dir(const fs::path& program_file, bool appimage_set, const fs::path& base_dir) {
    if (appimage_set || program_file.string().find("/tmp/.mount_") != std::string::npos)
        return program_file.parent_path();
    return base_dir;
}

HardwareInstaller::HardwareInstaller(const fs::path& studio_dir) {
    base_dir = installer_base_dir(executable_path(), settings::get("APPIMAGE").has_value(), studio_dir);
    boot_file = base_dir / "boot.py";
    main_file = base_dir / "main.mpy";
    effects_file = base_dir / "hardware_effects.mpy";
    preset_manager_file = base_dir / "preset_manager.mpy";
    profiles_file = base_dir / "controller_profiles.json";
    std::printf("🔥 INSTALLER BASE_DIR: %s\n", base_dir.c_str());
    std::printf("🔥 INSTALLER BOOT: %s\n", boot_file.c_str());
    std::printf("🔥 INSTALLER MAIN: %s\n", main_file.c_str());
    std::printf("🔥 INSTALLER EFFECTS: %s\n", effects_file.c_str());
    std::printf("🔥 INSTALLER PRESET MANAGER: %s\n", preset_manager_file.c_str());
    std::printf("🔥 INSTALLER PROFILES: %s\n", profiles_file.c_str());
    // A missing board file only disables the USB installation; the studio still starts.
    std::error_code ec;
    std::uintmax_t size = fs::file_size(main_file, ec);
    if (ec) {
        std::printf("⚠️ INSTALLER: board file missing, USB installation unavailable: %s\n", main_file.c_str());
    } else {
        main_size = size;
        std::printf("🔥 INSTALLER MAIN SIZE: %ju\n", size);
    }
    cache_dir = fs::path(settings::get_or("HOME", ".")) / ".config" / "Korvelt" / "cache";
    fs::create_directories(cache_dir);
    std::fflush(stdout);
}

}  // namespace korvelt
