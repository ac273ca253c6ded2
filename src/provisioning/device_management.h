#pragma once
// The system-management window of a board that discovery found: its status, and the
// buttons that repair its firmware, refresh its identity, change its Wi-Fi or reboot it.
// GUI thread, except the status check's worker, which posts its outcome back.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/label.h"
#include "util/host_reporter.h"

namespace korvelt {

class DeviceManagementHost {
public:
    virtual ~DeviceManagementHost() = default;

    // Any thread.
    virtual void log_message(const std::string& message, const std::string& level) = 0;
    virtual void post(std::function<void()> fn) = 0;

    // GUI thread.
    // The main window: the window's parent, which it stays centred over.
    virtual ui::Widget window() const = 0;
    // The address the last discovery run stored; none before the first run has ended.
    virtual std::optional<std::string> controller_ip() const = 0;
    // The board's identity and network as a refresh read them.
    virtual void store_board_identity(const std::string& hardware_id, const std::string& ssid) = 0;
    virtual void start_hardware_setup_process(bool repair) = 0;
    // The Wi-Fi dialog of the main window's own controller link, which provisions over USB.
    virtual void open_wifi_popup() = 0;
};

class DeviceManagement {
public:
    explicit DeviceManagement(DeviceManagementHost& app);
    // Timers and the status check's outcome find nobody from here on.
    ~DeviceManagement();
    DeviceManagement(const DeviceManagement&) = delete;
    DeviceManagement& operator=(const DeviceManagement&) = delete;

    // Raises the open window (restored, lifted, focused) or builds a new one.
    void open_device_management();
    // Closes `win` (already gone is fine) and reads the board's identity 200 ms later.
    void refresh_after_close(const std::string& win);
    // The board's identity and network into the studio; the outcome only on standard output.
    // While a long operation runs it waits for that one's end; then the request (at most
    // 3 s) runs on a worker, so it holds and refuses nothing. At most one refresh is on its
    // way: another asked for meanwhile adds nothing.
    void refresh_device_state();
    // Whether a refresh waits for its turn or for the board's answer.
    bool refreshing() const { return refresh_waiting_; }
    // The USB installation in repair mode.
    void repair_firmware();
    // Asks the board to reboot; the outcome in the log. The request (at most 3 s) waits
    // with the window answering; while it waits, a second one is refused.
    void soft_reset();

    // Tk path of the window built last; empty after construction and after the window
    // manager closed it. Every other close leaves the path of a window that is gone.
    std::string management_window;
    // The status label of the window built last.
    ui::Label device_status_label;

private:
    struct Opening;
    void build_window();
    void check_status();
    void ask_board_identity();

    DeviceManagementHost& app_;
    std::shared_ptr<DeviceManagement*> self_;  // handlers and timers keep it weakly
    std::shared_ptr<HostReporter<DeviceManagementHost>> reporter_;
    bool refresh_waiting_ = false;  // a refresh waits for its turn or for its answer
};

}  // namespace korvelt
