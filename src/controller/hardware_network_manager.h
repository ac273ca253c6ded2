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
#include "model/mode.h"
#include "ui/combo_box.h"
#include "ui/entry.h"
#include "util/json.h"
#include "util/pacing.h"
#include "util/self_restart.h"
#include "util/worker.h"

namespace korvelt {

class CredentialStore;

// The Wi-Fi over USB and the dialog's scan as the studio's long operations, and their words
// when they are refused.
inline const std::string WIFI_PROVISIONING = "The Wi-Fi provisioning";
inline const std::string ALREADY_PROVISIONING =
    "⚠️ [USB] A WLAN provisioning is already running; wait for the board's restart.";
inline const std::string WIFI_SCAN = "The Wi-Fi scan";
inline const std::string ALREADY_SCANNING = "⚠️ [WLAN] A network scan is already running; wait for its list.";

// The slot an upload's text stores and how its text is made: the slot is marked uploaded
// when the board took the text and the slot still makes the same one.
struct StoredSlot {
    std::weak_ptr<Mode> mode;
    std::function<Json(const Mode&)> document;
};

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
    // (and nothing else happens) when there is no active mode to build from. On the board's
    // 200 the slot the text stores (the active mode, or `stores` with the given text) reads
    // as uploaded, unless its document changed meanwhile.
    bool execute_hybrid_upload(std::optional<std::string> json_payload = std::nullopt, StoredSlot stores = {});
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

    // The desktop's Wi-Fi scan (provisioning/wifi_scan.cpp), run on the calling thread and
    // bounded by wifi_scan_timeout: the names the system's tool lists, each once in the order
    // it first names them; a failure prints one line and gives the names read before it.
    std::vector<std::string> scan_wifi_networks() const;
    std::vector<std::string> scan_wifi_linux() const;
    std::vector<std::string> scan_wifi_windows() const;
    std::vector<std::string> scan_wifi_macos() const;
    // The scan of the dialog built last (each dialog's scan button scans for that dialog):
    // found names replace its network box's list and text, while that dialog stands. The scan
    // runs beside the window's events as a long operation (the installation's own when the
    // dialog is its); a press meanwhile logs a warn line.
    void refresh_wifi_list();

    // The Wi-Fi dialog (provisioning/wifi_dialog.cpp), GUI thread. Returns once the dialog
    // is built; it shows itself 150 ms later, modal and centred over the main window,
    // pre-filled with the network the desktop remembers.
    void open_wifi_popup();
    // The confirm of the dialog built last (each dialog's button confirms its own fields):
    // the trimmed name and pass phrase are remembered on the desktop, then go to
    // installer_callback (and the dialog closes) or, with no installation waiting, to the
    // board on USB (run_usb_prov). A blank name does nothing.
    void send_provisioning();
    // The board's wlan.json over USB (provisioning/usb_provisioning.cpp), on a worker of its
    // own; the studio restarts when the board has taken it. GUI thread; a long operation from
    // its start to the restart or its failure, refused with a warn line while another runs.
    void run_usb_prov(const std::string& ssid, const std::string& key);
    // Set by an installation waiting for the values.
    std::function<void(const std::string& ssid, const std::string& key)> installer_callback;
    // The long operation this manager's dialogs belong to (the installation that made it):
    // their scan runs as its step.
    std::optional<std::string> owner_operation;
    // Told when a dialog of this manager closes without handing its values over.
    std::function<void()> on_dialog_closed;
    // The widgets of the dialog built last, or of the latest one still standing once that
    // has closed; a dialog's own buttons never read these.
    ui::ComboBox combo_ssid;
    ui::Entry entry_key;

    // Where pass phrases are kept; made from the settings on first use (tests set their own).
    // Its calls run on workers: a pass phrase found within keyring_limit fills the dialog, and
    // a store not done by then is said in a warn line.
    std::shared_ptr<CredentialStore> credential_store;
    std::chrono::milliseconds keyring_limit{5000};
    std::chrono::milliseconds wifi_scan_timeout{15000};
    // The USB provisioning's pauses and its restart (tests scale and replace them).
    Pacing provisioning_pacing;
    std::function<std::string(const ProgramLaunch&)> replace_process = korvelt::replace_process;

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
    // The credential store, made on first use; the workers of its calls share it.
    std::shared_ptr<CredentialStore> credentials();
    // The open dialogs, in the order they were opened; the last one standing is the latest.
    std::shared_ptr<WifiDialog> latest_dialog() const;
    // A dialog has gone: the manager's widgets and the input grab go to the latest one still
    // standing.
    void forget_dialog(const WifiDialog& gone);
    // The dialog's fields from ~/.wifi_config.json, and its pass phrase from the credential
    // store once that answers.
    void prefill_from_desktop(const std::shared_ptr<WifiDialog>& dialog);
    // The remembered pass phrase of the network the dialog shows, asked for now when its
    // field wants one; it goes in when it comes, within keyring_limit.
    void look_up_wanted_key(const std::shared_ptr<WifiDialog>& dialog);
    // A lookup's answer (in time) or its limit (not): the field filled, a waiting PROVISION
    // sent or told why not. GUI thread.
    void take_keyring_answer(const std::shared_ptr<WifiDialog>& dialog, int number,
                             const std::optional<std::string>& key, bool in_time);
    // The dialog's confirm: its own fields, remembered and handed on.
    void provision(const std::shared_ptr<WifiDialog>& dialog);
    // The pass phrase into the credential store, beside the window's events.
    void keep_key(const std::string& ssid, const std::string& key);
    // The scan of one dialog: its names go to that dialog only, while it stands. The manager
    // is not used once the scan has begun: it may go while the scan runs.
    void scan_into(std::weak_ptr<WifiDialog> dialog);
    // What a scan found, into its dialog; a new network shown brings its own remembered pass
    // phrase, through the dialog's manager while that stands.
    static void show_found_networks(const std::weak_ptr<WifiDialog>& dialog, const std::vector<std::string>& names);
    // The dialog's own handlers, which reach the manager only while it stands.
    static void network_changed(const std::shared_ptr<WifiDialog>& dialog);
    static void key_changed(const std::shared_ptr<WifiDialog>& dialog);

    ControllerLinkHost& app_;
    // What the dialogs' handlers reach the manager through; null, then gone, with the manager.
    std::shared_ptr<HardwareNetworkManager*> self_ = std::make_shared<HardwareNetworkManager*>(this);
    std::vector<std::weak_ptr<WifiDialog>> dialogs_;
    // The keyring's calls, one at a time in call order.
    WorkerQueue keyring_calls_{"keyring call"};
    LinkReporterPtr reporter_;
    std::shared_ptr<State> state_;
};

}  // namespace korvelt
