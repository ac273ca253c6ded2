#pragma once
// A stand-in for the studio behind the system management: log lines, stored identities,
// setup starts and Wi-Fi dialogs in one timeline ("log <level> <text>", "identity <id>|<ssid>",
// "setup repair" / "setup", "wifi"), and the posted calls, run when the test drains them.

#include <functional>
#include <optional>
#include <string>

#include "provisioning/device_management.h"
#include "support/recording_timeline.h"

namespace korvelt::testing {

class RecordingManagementHost : public DeviceManagementHost, public RecordingTimeline {
public:
    void log_message(const std::string& message, const std::string& level) override {
        note("log " + level + " " + message);
    }
    void post(std::function<void()> fn) override { queue(std::move(fn)); }

    ui::Widget window() const override { return main; }
    std::optional<std::string> controller_ip() const override { return address; }
    void store_board_identity(const std::string& hardware_id, const std::string& ssid) override {
        note("identity " + hardware_id + "|" + ssid);
    }
    void start_hardware_setup_process(bool repair) override { called(repair ? "setup repair" : "setup"); }
    void open_wifi_popup() override { called("wifi"); }

    ui::Widget main;
    std::optional<std::string> address;
    std::function<void()> on_call;  // runs at each setup start and Wi-Fi dialog, after its note

private:
    void called(const std::string& what) {
        note(what);
        if (on_call) on_call();
    }
};

}  // namespace korvelt::testing
