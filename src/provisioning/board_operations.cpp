// What the system-management window's buttons do to the board: the firmware repair, the
// identity refresh after the window has closed, and the soft reset. GUI thread; the soft
// reset (at most its 3 s) waits with the window answering, the refresh asks on a worker.

#include <system_error>

#include "net/controller_protocol.h"
#include "provisioning/board_status.h"
#include "provisioning/device_management.h"
#include "tk/events.h"
#include "tk/off_gui.h"
#include "tk/operation.h"
#include "ui/widget.h"
#include "util/console.h"
#include "util/worker.h"

namespace korvelt {

namespace {

const std::string BOARD_REQUEST = "The board request";

// One request to the board at a time, as the studio's one long operation; a second is
// refused with a warn line.
std::optional<tk::Operation> begin_board_request(DeviceManagementHost& app) {
    std::optional<tk::Operation> run = tk::begin_operation(BOARD_REQUEST);
    if (!run)
        app.log_message(
            tk::refusal_line(BOARD_REQUEST, "⚠️ [SYSTEM] The board is still being asked; wait for its answer."), "warn");
    return run;
}

}  // namespace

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
    if (refresh_waiting_) return;  // one is on its way: a second adds nothing
    refresh_waiting_ = true;
    // Started by a timer, not a click: it waits for the studio to be free, and then asks on
    // a worker of its own, so it never holds or refuses what the user starts meanwhile.
    std::weak_ptr<DeviceManagement*> weak = self_;
    tk::when_free([weak] {
        if (auto self = weak.lock()) (*self)->ask_board_identity();
    });
}

void DeviceManagement::ask_board_identity() {
    const std::optional<std::string> address = app_.controller_ip();
    if (!is_controller_address(address)) {
        refresh_waiting_ = false;
        console::line("📡 Kein Controller IP vorhanden");
        return;
    }
    std::weak_ptr<DeviceManagement*> weak = self_;
    const auto answered = [weak](const BoardIdentityReply& identity) {
        const auto self = weak.lock();
        if (!self) return;
        (*self)->refresh_waiting_ = false;
        if (!identity.ok) {
            console::line("❌ DEVICE STATE ERROR: " + identity.error);
            return;
        }
        (*self)->app_.store_board_identity(identity.hardware_id, identity.ssid);
        console::line("🔥 DEVICE STATE UPDATED: " + identity.reply_text);
    };
    try {
        start_worker("status refresh", [reporter = reporter_, address = *address, answered] {
            const BoardIdentityReply identity = fetch_board_identity(address);
            reporter->post([identity, answered](DeviceManagementHost&) { answered(identity); });
        });
    } catch (const std::system_error& e) {
        BoardIdentityReply no_worker;
        no_worker.error = e.what();
        answered(no_worker);
    }
}

void DeviceManagement::soft_reset() {
    app_.log_message("🔄 Soft Reset angefordert", "info");
    const std::optional<std::string> address = app_.controller_ip();
    if (!is_controller_address(address)) {
        app_.log_message("❌ No controller IP available.", "err");
        return;
    }
    const auto run = begin_board_request(app_);
    if (!run) return;
    app_.log_message("⚡ Sending reboot command to " + *address + "...", "info");
    const ResetOutcome outcome =
        soft_reset_outcome(tk::run_off_gui([&] { return net::controller_exchange(net::RESET, *address); }));
    app_.log_message(outcome.message, outcome.level);
}

}  // namespace korvelt
