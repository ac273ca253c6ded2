#pragma once
// The studio's client of the controller board. Every request runs on a worker thread of
// its own with one exchange and no retry: the address is read on the calling thread, the
// worker reports through the log and hands every other widget change to the GUI thread.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "controller/link_host.h"
#include "ui/combo_box.h"
#include "ui/entry.h"
#include "util/json.h"

namespace korvelt {

class HardwareNetworkManager {
public:
    explicit HardwareNetworkManager(ControllerLinkHost& app);
    // Workers still running report to nobody from here on.
    ~HardwareNetworkManager();
    HardwareNetworkManager(const HardwareNetworkManager&) = delete;
    HardwareNetworkManager& operator=(const HardwareNetworkManager&) = delete;

    // The address every request goes to: the IP field's text without surrounding blanks (a
    // blank field gives ""), or the default address while there is no field. Any thread.
    std::string get_target_ip() const;

    // Discovery (controller/discovery.cpp): returns controller_ip at once and searches on
    // a worker: a sweep of the subnet, the board's USB prompt, its mDNS name.
    std::optional<std::string> discover_controller();
    void _on_discovery_success(const std::string& ip);
    void _on_discovery_failed();

    // Profile upload: the active mode's upload document, or the given text as it is. False
    // (and nothing else happens) when there is no active mode to build from.
    bool execute_hybrid_upload(std::optional<std::string> json_payload = std::nullopt);
    void delete_active_template();
    // The board's clock to the computer's, silently.
    void sync_hardware_time();
    // The five channel outputs at once, values sent as given; silent. Throws
    // std::system_error when no worker can be started.
    void send_live_override(const Json& channel_values);
    // One live-stream datagram of the levels in percent; silent. Throws std::system_error
    // when no worker can be started.
    void send_simulation_stream(const std::vector<double>& brightness_list);

    // Telemetry (controller/telemetry.cpp): a loop that polls the board while controller_ip
    // is set and shows each reply.
    void start_telemetry_loop();
    std::optional<Json> fetch_live_telemetry() const;
    void _update_ui_telemetry(const Json& data);

    // The Wi-Fi dialog (provisioning/wifi_dialog.cpp), GUI thread. Returns once the dialog
    // is built; it shows itself 150 ms later, modal and centred over the main window.
    void open_wifi_popup();
    // Its confirm button: the trimmed name and pass phrase go to installer_callback, and the
    // dialog closes; a blank name does nothing.
    void send_provisioning();
    // Set by an installation waiting for the values.
    std::function<void(const std::string& ssid, const std::string& key)> installer_callback;
    // Told when a dialog of this manager closes without handing its values over.
    std::function<void()> on_dialog_closed;
    // The widgets of the dialog built last.
    ui::ComboBox combo_ssid;
    ui::Entry entry_key;

    std::optional<std::string> controller_ip() const;
    bool is_scanning() const { return state_->is_scanning.load(); }
    std::optional<std::string> serial_port() const;
    const LinkReporterPtr& reporter() const { return reporter_; }

    std::filesystem::path config_path;  // the desktop's stored Wi-Fi choice
    std::function<double()> wall_clock;  // Unix seconds; tests set their own
    std::chrono::milliseconds telemetry_interval{4000};

    // What the discovery and telemetry threads share with the window; they hold it, not
    // the manager, since a thread may outlive it.
    struct State {
        mutable std::mutex mutex;
        std::optional<std::string> controller_ip, serial_port;
        std::atomic<bool> is_scanning{false};
    };

    struct WifiDialog;

private:
    ControllerLinkHost& app_;
    // What the dialogs' handlers reach the manager through; gone with the manager.
    std::shared_ptr<HardwareNetworkManager*> self_ = std::make_shared<HardwareNetworkManager*>(this);
    std::weak_ptr<WifiDialog> latest_dialog_;
    LinkReporterPtr reporter_;
    std::shared_ptr<State> state_;
};

}  // namespace korvelt
