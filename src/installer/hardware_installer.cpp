#include "installer/hardware_installer.h"

#include <stdexcept>

#include "util/console.h"
#include "util/paths.h"
#include "util/settings.h"

namespace korvelt {

namespace fs = std::filesystem;

fs::path installer_base_dir(const fs::path& program_file, bool appimage_set, const fs::path& base_dir) {
    if (appimage_set || program_file.string().find("/tmp/.mount_") != std::string::npos)
        return program_file.parent_path();
    return base_dir;
}

HardwareInstaller::HardwareInstaller(InstallerHost& host, const fs::path& studio_dir) : host_(host) {
    base_dir = installer_base_dir(executable_path(), settings::get("APPIMAGE").has_value(), studio_dir);
    boot_file = base_dir / "boot.py";
    main_file = base_dir / "main.mpy";
    effects_file = base_dir / "hardware_effects.mpy";
    preset_manager_file = base_dir / "preset_manager.mpy";
    profiles_file = base_dir / "controller_profiles.json";
    console::line("🔥 INSTALLER BASE_DIR: " + base_dir.string());
    console::line("🔥 INSTALLER BOOT: " + boot_file.string());
    console::line("🔥 INSTALLER MAIN: " + main_file.string());
    console::line("🔥 INSTALLER EFFECTS: " + effects_file.string());
    console::line("🔥 INSTALLER PRESET MANAGER: " + preset_manager_file.string());
    console::line("🔥 INSTALLER PROFILES: " + profiles_file.string());
    // A missing board file only disables the USB installation; the studio still starts.
    std::error_code ec;
    std::uintmax_t size = fs::file_size(main_file, ec);
    if (ec) {
        console::line("⚠️ INSTALLER: board file missing, USB installation unavailable: " + main_file.string());
    } else {
        main_size = size;
        console::line("🔥 INSTALLER MAIN SIZE: " + std::to_string(size));
    }
    cache_dir = fs::path(settings::get_or("HOME", ".")) / ".config" / "Korvelt" / "cache";
    fs::create_directories(cache_dir);
}

std::string detect_linux_distro(const fs::path& etc) {
    std::error_code ec;
    if (fs::exists(etc / "arch-release", ec)) return "Linux (Arch Linux 🐧)";
    if (fs::exists(etc / "debian_version", ec)) return "Linux (Debian/Ubuntu)";
    return "Linux (Generic)";
}

void HardwareInstaller::start_flashing_sequence(const std::optional<std::string>& /*usb_port*/) {
    host_.log_message("💻 [OS-DETECT] Erkanntes System: " + detect_linux_distro(), "info");
}

void HardwareInstaller::inject_wlan_via_usb(const std::string& usb_port, const std::string& /*ssid*/,
                                            const std::string& /*password*/) {
    throw std::runtime_error("the USB installer cannot write Wi-Fi credentials (port " + usb_port + ")");
}

}  // namespace korvelt
