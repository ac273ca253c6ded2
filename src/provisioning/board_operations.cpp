// What the system-management window's buttons do to the board: the firmware repair, the
// identity refresh after the window has closed, and the soft reset. GUI thread; each
// request blocks for at most its 3 s.

#include "net/controller_protocol.h"
#include "provisioning/board_status.h"
#include "provisioning/device_management.h"
#include "tk/events.h"
#include "ui/widget.h"
#include "util/console.h"

namespace korvelt {

void DeviceManagement::repair_firmware() {
    app_.log_message("🛠 Firmware Reparatur gestartet...", "info");
    app_.start_hardware_setup_process(true);
}

void DeviceManagement::refresh_after_close(const std::string& win) {
    try {
        ui::Widget(win).destroy();  // a window already gone is fine
    } catch (...) {
    }
    console::line("🔄 Management geschlossen - Hardwarestate wird aktualisiert");
    std::weak_ptr<DeviceManagement*> weak = self_;
    tk::after(200, [weak] {
        if (auto self = weak.lock()) (*self)->refresh_device_state();
    });
}

void DeviceManagement::refresh_device_state() {
    const std::optional<std::string> address = app_.controller_ip();
    if (!is_controller_address(address)) {
        console::line("📡 Kein Controller IP vorhanden");
        return;
    }
    const BoardIdentityReply identity = fetch_board_identity(*address);
    if (!identity.ok) {
        console::line("❌ DEVICE STATE ERROR: " + identity.error);
        return;
    }
    app_.store_board_identity(identity.hardware_id, identity.ssid);
    console::line("🔥 DEVICE STATE UPDATED: " + identity.reply_text);
}

void DeviceManagement::soft_reset() {
    app_.log_message("🔄 Soft Reset angefordert", "info");
    const std::optional<std::string> address = app_.controller_ip();
    if (!is_controller_address(address)) {
        app_.log_message("❌ No controller IP available.", "err");
        return;
    }
    app_.log_message("⚡ Sending reboot command to " + *address + "...", "info");
    const ResetOutcome outcome = soft_reset_outcome(net::controller_exchange(net::RESET, *address));
    app_.log_message(outcome.message, outcome.level);
}

}  // namespace korvelt
