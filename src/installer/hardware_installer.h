#pragma once
// Sets up a controller board over USB: finds its port, identifies the chip, flashes the
// firmware, copies the board files and the Wi-Fi settings, and offers a restart. One
// installer per main window; it can also be made from a bare folder, and then only prints
// its lines.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "installer/hardware_detector.h"
#include "installer/installer_log.h"
#include "installer/port_usage.h"
#include "installer/run_collaborators.h"
#include "installer/usb_scan.h"
#include "serial/port_claims.h"
#include "serial/serial_link.h"
#include "tk/events.h"
#include "ui/widget.h"
#include "util/host_reporter.h"
#include "util/pacing.h"
#include "util/self_restart.h"

namespace korvelt {

class FlashOverlay;
class HardwareNetworkManager;

// What the installer asks of the studio.
class InstallerHost {
public:
    virtual ~InstallerHost() = default;
    // From any thread.
    virtual void log_message(const std::string& message, const std::string& level) = 0;
    // Runs fn on the GUI thread later; from any thread.
    virtual void post(std::function<void()> fn) = 0;
    // The main window: the overlay's parent, and what the selector is centred over.
    virtual ui::Widget window() const = 0;
    // A controller link of the installation's own, for its Wi-Fi dialog.
    virtual std::unique_ptr<HardwareNetworkManager> make_network_manager() = 0;
};

// The installation as the studio's one long operation, and its words when it is refused.
inline const std::string INSTALLATION = "The installation";
inline const std::string ALREADY_INSTALLING = "⚠️ [INSTALLER] An installation is already running; the new start is refused.";
inline const std::string PORT_SCAN = "The port scan";
inline const std::string RESTART = "The restart";

// The manager's own Wi-Fi dialog (HardwareNetworkManager::open_wifi_popup).
void open_wifi_popup_of(HardwareNetworkManager& manager);

class HardwareInstaller {
public:
    // esptool's write_flash gets this long, far past a real flash, before it is stopped.
    static constexpr double FLASH_LIMIT_SECONDS = 1200;

    // Board files in `folder`; no window.
    explicit HardwareInstaller(const std::filesystem::path& folder);
    // `studio_dir`: the main window's program folder, where the board files live unless the
    // studio runs from an AppImage.
    HardwareInstaller(InstallerHost& host, const std::filesystem::path& studio_dir);
    virtual ~HardwareInstaller();
    HardwareInstaller(const HardwareInstaller&) = delete;
    HardwareInstaller& operator=(const HardwareInstaller&) = delete;

    // Prints the line and adds it to the log view (level "info"); from any thread.
    void log(const std::string& message) const;
    // The same, as a function that identification workers may keep after the installer is gone.
    InstallerLog logger() const;

    // "Linux (Arch Linux 🐧)", "Linux (Debian/Ubuntu)", "Linux (Generic)" or the system's name.
    std::string detect_linux_distro() const;
    // The Wi-Fi dialog's hand-over during a run. The pass phrase is never logged.
    void receive_wifi(const std::string& ssid, const std::string& key);

    // The entry of a setup: with no port (or an empty one, or "COM4") the port selector
    // opens and the call returns; with a port the installation runs on it.
    virtual void start_flashing_sequence(const std::optional<std::string>& usb_port);
    // True, with one log line, while an installation (or any other long operation) runs: a
    // second start is refused.
    bool refuse_while_running() const;

    std::vector<PortRecord> scan_usb_devices() const;
    PortUsage get_port_usage(const std::string& device) const;
    // The non-modal port selector over the main window (or the "🔌 Hardware Error" box).
    void open_port_selection_window();
    // The whole installation on the port, in order on the GUI thread; each wait for esptool,
    // the analysis, the board or a pause runs beside the window's events.
    void execute_installation(const std::string& usb_port);

    // The offer to start the studio afresh, once an installation has come through.
    void restart_application();

    // Wi-Fi credentials written to the board on `usb_port` as wlan.json, and the board reset
    // (write_wlan_over_usb). Throws when the port fails or the board does not take the file;
    // no error text holds the name or the pass phrase.
    void inject_wlan_via_usb(const std::string& usb_port, const std::string& ssid, const std::string& password);

    bool has_app() const { return host_ != nullptr; }
    // Shared with identification workers, which may outlive the installer.
    const std::shared_ptr<HostReporter<InstallerHost>>& reporter() const { return reporter_; }

    std::filesystem::path base_dir;
    std::filesystem::path boot_py_path, main_path, effects_path, preset_manager_path, controller_profiles_path;
    std::filesystem::path cache_dir;
    bool success = false;
    bool repair_mode = false;
    std::string wifi_ssid, wifi_key;
    bool wifi_ready = false;
    std::string port;
    std::optional<std::string> selected_port;  // the latest installation's port
    std::unique_ptr<FlashOverlay> flash_overlay;
    std::optional<HardwareDetector> hardware_detector;
    std::unique_ptr<HardwareNetworkManager> wifi_manager;  // the latest run's, for its Wi-Fi dialog

    // What the installer runs against; tests replace them.
    std::string os_name;  // "Linux", "Windows", "Darwin"; empty: as the platform reports it
    std::filesystem::path etc_root = "/etc";
    Pacing pacing;
    PortLister list_ports;
    serial::OutputQueue output_queue = nullptr;  // the upload link's drain; none: the terminal's
    FirmwareSourceFactory make_firmware_source = firmware_manager_catalogue();
    BoardAnalyzerFactory make_analyzer = hardware_analyzer_factory();
    // Starts the new run in place of this one; returns only on failure, with the reason.
    std::function<std::string(const ProgramLaunch&)> replace_process = korvelt::replace_process;
    // Builds the run's Wi-Fi dialog on its manager.
    std::function<void(HardwareNetworkManager&)> open_wifi_dialog = open_wifi_popup_of;

private:
    void finish_construction();
    std::string system_name_now() const;
    void pump() const;
    // The pacing's pause, with the window answering meanwhile.
    void pause(double seconds) const;
    // The port for the run, once an identification on it has ended (within 30 s); none, said
    // in the log, when it stays in use.
    std::optional<serial::PortClaim> claim_installation_port(const std::string& usb_port) const;
    void analyse_board(const std::string& usb_port);
    // The catalogue, the choice, the download and the flash; false when the run ended.
    bool flash_firmware(const std::string& chip_type);
    // The board files, the Wi-Fi file, the reset and the boot wait (installer/board_upload.cpp);
    // true when the installation came through.
    bool upload_board_files();
    // The reset and the boot wait (installer/board_boot.cpp); a board that leaves the bus and
    // does not come back is no failure: the run completes without its start banner. A port
    // that fails and is still there throws serial::SerialError, as before.
    void reset_and_wait_for_boot(const std::string& usb_port);
    std::string usb_serial_number(const std::string& device) const;
    // The port the board came back on within 10 s: the same path, or a ttyACM or ttyUSB port
    // with its USB serial number; none when it did not.
    std::optional<std::string> wait_for_port_return(const std::string& device, const std::string& serial_number);
    void overlay_step(const std::string& phase, const std::string& status);
    void finish_installation();
    void upload_failed(const std::string& error);
    void after(int ms, std::function<void()> fn);

    InstallerHost* host_ = nullptr;
    std::shared_ptr<HostReporter<InstallerHost>> reporter_;
    std::unique_ptr<FlashOverlay> finished_overlay_;  // shown a moment after the run
    std::vector<tk::TimerId> timers_;                 // cancelled with the installer
};

// The board-file folder: the executable's folder when the studio runs from an AppImage or
// its mount, else `studio_dir`.
std::filesystem::path installer_base_dir(const std::filesystem::path& program_file, bool appimage_set,
                                         const std::filesystem::path& studio_dir);

// The distribution named by the release files under `etc` (Linux only).
std::string linux_distro_name(const std::filesystem::path& etc);

}  // namespace korvelt
