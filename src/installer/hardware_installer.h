#pragma once
// Installs the controller firmware and scripts on a board over USB.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace korvelt {

// What the installer asks of the studio.
class InstallerHost {
public:
    virtual ~InstallerHost() = default;
    virtual void log_message(const std::string& message, const std::string& level) = 0;
};

class HardwareInstaller {
public:
    // `studio_dir`: the studio's program folder, where the board files live unless packaged.
    HardwareInstaller(InstallerHost& host, const std::filesystem::path& studio_dir);
    virtual ~HardwareInstaller() = default;

    // The entry of the USB installation: logs the system it runs on; with no port (or an
    // empty one, or "COM4") the port selector is where the user goes on.
    virtual void start_flashing_sequence(const std::optional<std::string>& usb_port);
    // Wi-Fi credentials written to a board on `usb_port` over USB: the installer has no such
    // road (the Wi-Fi dialog and the installation's Wi-Fi step write the board's file), so
    // this throws std::runtime_error, whose text holds neither the name nor the pass phrase.
    void inject_wlan_via_usb(const std::string& usb_port, const std::string& ssid, const std::string& password);

    std::filesystem::path base_dir;  // where the board files live
    std::filesystem::path boot_file, main_file, effects_file, preset_manager_file, profiles_file;
    std::optional<std::uintmax_t> main_size;  // absent when main.mpy is missing
    std::filesystem::path cache_dir;
    bool success = false;
    bool repair_mode = false;

protected:
    InstallerHost& host_;
};

// The system's name for the log: "Linux (Arch Linux 🐧)", "Linux (Debian/Ubuntu)" or
// "Linux (Generic)" on Linux, found from the files under `etc`.
std::string detect_linux_distro(const std::filesystem::path& etc = "/etc");

// The board-file folder: the executable's folder when the studio runs packaged, else `base_dir`.
std::filesystem::path installer_base_dir(const std::filesystem::path& program_file, bool appimage_set,
                                         const std::filesystem::path& base_dir);

}  // namespace korvelt
