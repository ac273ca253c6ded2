/*
 * Holds what surrounds an installation run: the board-file paths, the log, the system name, the
 * entry that picks between port selector and run, and the port scan. Both constructors settle
 * base_dir first and let finish_construction() derive the rest from it. Log lines go to the
 * console and, when there is a host, through a shared reporter that the destructor detaches. The
 * scan and Wi-Fi calls hand the replaceable members (os_name, list_ports, pacing) to free
 * functions that do the work.
 */
#include "installer/hardware_installer.h"

#include <stdexcept>

#include "controller/hardware_network_manager.h"
#include "installer/flash_overlay.h"
#include "installer/wlan_over_usb.h"
#include "tk/interp.h"
#include "tk/off_gui.h"
#include "tk/operation.h"
#include "util/console.h"
#include "util/paths.h"
#include "util/settings.h"
#include "util/system_name.h"

namespace korvelt {

namespace fs = std::filesystem;

fs::path installer_base_dir(const fs::path& program_file, bool appimage_set, const fs::path& studio_dir) {
    // The mount folder is looked for anywhere in the path, so "/tmp/.mount_abc/usr/bin/studio"
    // gives "/tmp/.mount_abc/usr/bin" even when APPIMAGE is not set.
    if (appimage_set || program_file.string().find("/tmp/.mount_") != std::string::npos)
        return program_file.parent_path();
    return studio_dir;
}

std::string linux_distro_name(const fs::path& etc) {
    // With an error code, a file that cannot be examined counts as absent instead of throwing. If
    // both release files exist, Arch wins, being tested first.
    std::error_code ec;
    if (fs::exists(etc / "arch-release", ec)) return "Linux (Arch Linux 🐧)";
    if (fs::exists(etc / "debian_version", ec)) return "Linux (Debian/Ubuntu)";
    return "Linux (Generic)";
}

HardwareInstaller::HardwareInstaller(const fs::path& folder) : base_dir(folder) { finish_construction(); }

HardwareInstaller::HardwareInstaller(InstallerHost& host, const fs::path& studio_dir)
    : base_dir(installer_base_dir(executable_path(), settings::get("APPIMAGE").has_value(), studio_dir)),
      host_(&host),
      reporter_(std::make_shared<HostReporter<InstallerHost>>(host)) {
    finish_construction();
}

HardwareInstaller::~HardwareInstaller() {
    for (const tk::TimerId id : timers_) tk::cancel(id);
    // Identification workers may still run; from now on their lines are only printed.
    if (reporter_) reporter_->detach();
}

// The paths are computed once, so changing base_dir later does not move them.
void HardwareInstaller::finish_construction() {
    boot_py_path = base_dir / "boot.py";
    main_path = base_dir / "main.mpy";
    effects_path = base_dir / "hardware_effects.mpy";
    preset_manager_path = base_dir / "preset_manager.mpy";
    controller_profiles_path = base_dir / "controller_profiles.json";
    console::line("🔥 INSTALLER BASE_DIR: " + base_dir.string());
    console::line("🔥 INSTALLER BOOT: " + boot_py_path.string());
    console::line("🔥 INSTALLER MAIN: " + main_path.string());
    console::line("🔥 INSTALLER EFFECTS: " + effects_path.string());
    console::line("🔥 INSTALLER PRESET MANAGER: " + preset_manager_path.string());
    console::line("🔥 INSTALLER PROFILES: " + controller_profiles_path.string());
    std::error_code ec;
    // A missing main.mpy is not an error here; only the size line is left out.
    const std::uintmax_t size = fs::file_size(main_path, ec);
    if (!ec) console::line("🔥 INSTALLER MAIN SIZE: " + std::to_string(size));
    list_ports = [] { return serial::list_ports(); };

    // Nothing reads the cache yet, so a home without write access must not stop the studio.
    cache_dir = fs::path(settings::get_or("HOME", ".")) / ".config" / "Korvelt" / "cache";
    fs::create_directories(cache_dir, ec);
    if (ec) console::line("⚠️ INSTALLER: cannot create the cache folder " + cache_dir.string() + ": " + ec.message());
}

InstallerLog HardwareInstaller::logger() const {
    // Captures the shared reporter and not `this`, which is what lets a worker go on calling the
    // function after the installer is destroyed. An installer made from a bare folder has no
    // reporter and only prints.
    return [reporter = reporter_](const std::string& message) {
        console::line(message);
        if (reporter) reporter->log(message, "info");
    };
}

void HardwareInstaller::log(const std::string& message) const { logger()(message); }

// Tk's "update" handles all pending events, so button and timer callbacks can run inside this call
// and change the installer's state before it returns.
void HardwareInstaller::pump() const { tk::call({"update"}); }

void HardwareInstaller::pause(double seconds) const {
    tk::run_off_gui([&] { pacing.pause(seconds); });
}

std::string HardwareInstaller::system_name_now() const { return os_name.empty() ? system_name() : os_name; }

std::string HardwareInstaller::detect_linux_distro() const {
    const std::string name = system_name_now();
    if (is_linux(name)) return linux_distro_name(etc_root);
    return name;
}

void open_wifi_popup_of(HardwareNetworkManager& manager) { manager.open_wifi_popup(); }

void HardwareInstaller::receive_wifi(const std::string& ssid, const std::string& key) {
    wifi_ssid = ssid;
    wifi_key = key;
    // Set even when the name is empty: the flag tells that the dialog has handed over, not that
    // the values are usable.
    wifi_ready = true;
    log("📶 WLAN übernommen: " + ssid);
}

bool HardwareInstaller::refuse_while_running() const {
    if (!tk::busy_with()) return false;
    log(tk::refusal_line(INSTALLATION, ALREADY_INSTALLING));
    return true;
}

void HardwareInstaller::start_flashing_sequence(const std::optional<std::string>& usb_port) {
    // Tested here so that no port selector opens during a run. execute_installation() claims the
    // operation itself, since another one may begin before the user has chosen a port.
    if (refuse_while_running()) return;
    log("💻 [OS-DETECT] Erkanntes System: " + detect_linux_distro());
    if (!usb_port || usb_port->empty() || *usb_port == "COM4") {
        open_port_selection_window();
        return;
    }
    execute_installation(*usb_port);
}

PortUsage HardwareInstaller::get_port_usage(const std::string& device) const {
    // The qualification is needed: inside the class the plain name finds the one-argument member,
    // which hides the free function.
    return korvelt::get_port_usage(device, system_name_now(), logger(), pacing);
}

std::vector<PortRecord> HardwareInstaller::scan_usb_devices() const {
    return korvelt::scan_usb_devices(
        list_ports, system_name_now(), [this](const std::string& device) { return get_port_usage(device); }, logger());
}

void HardwareInstaller::inject_wlan_via_usb(const std::string& usb_port, const std::string& ssid,
                                            const std::string& password) {
    write_wlan_over_usb(usb_port, ssid, password, pacing, [this](const std::string& line) { log(line); });
}

}  // namespace korvelt
