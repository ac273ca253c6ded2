// The window's controller commands: the single-slot push, the window's own upload, the Wi-Fi
// dialog, the start of the USB hardware setup and the wipe of every slot on the board.

#include <chrono>
#include <thread>

#include "app/host_link.h"
#include "controller/controller_commands.h"
#include "controller/hardware_network_manager.h"
#include "controller/upload_document.h"
#include "controller/wipe_dialog.h"
#include "installer/hardware_installer.h"
#include "mainwindow/glow_indicator.h"
#include "net/controller_address.h"
#include "sidebars/mode_sidebar.h"
#include "util/json_text.h"
#include "util/worker.h"

namespace korvelt {

std::string VantorApp::target_ip_or_default() const {
    return net::target_ip_from_field(sidebar ? std::optional<std::string>(sidebar->ip_entry.get()) : std::nullopt);
}

void VantorApp::push_single_slot(size_t /*index*/, const ModePtr& mode) {
    if (cyber_ring) cyber_ring->update_status("UPLOADING", true);
    // The one-slot view of the project: its voltage with only this mode.
    const Json voltage = project->voltage;
    auto document = [voltage](const Mode& slot) { return single_slot_document(slot, voltage); };
    const std::string text = dump_compact(document(*mode));
    network_manager->execute_hybrid_upload(text, {mode, document});
}

void VantorApp::execute_hybrid_upload(std::optional<Json> json_payload_data) {
    const std::string address = target_ip_or_default();
    if (json_payload_data)
        log_message("📤 Pumping isolated JSON Single-Slot payload to hardware...", "warn");
    else
        log_message("📡 Pumping multi-slot JSON payload to hardware via WLAN-Pump...", "info");
    if (cyber_ring) cyber_ring->update_status("UPLOADING", true);

    // The worker reads a copy taken here, never the mode being edited.
    std::optional<Json> timeline;
    std::optional<Mode> snapshot;
    if (json_payload_data && json_payload_data->is_array())
        timeline = std::move(*json_payload_data);
    else if (active_mode)
        snapshot = snapshot_of(*active_mode);
    start_worker("window upload", [reporter = network_manager->reporter(), address, timeline, snapshot] {
        run_window_upload(*reporter, address, timeline, snapshot, std::chrono::milliseconds(300));
    });
}

// The left panel's Wi-Fi button: the dialog of the window's own manager, which gives the
// board on USB its network.
void VantorApp::open_wifi_popup() { network_manager->open_wifi_popup(); }

void VantorApp::start_hardware_setup_process(bool repair) {
    ui::Button* button = sidebar ? &sidebar->btn_hw_setup : nullptr;
    if (button) button->configure({{"state", "disabled"}, {"text", "⚡ Richte ein..."}});
    try {
        // A run pumps events, so this button works during one; that run keeps its flags.
        if (!hardware_installer->refuse_while_running()) {
            hardware_installer->success = false;
            hardware_installer->repair_mode = repair;
            hardware_installer->start_flashing_sequence(std::nullopt);  // the user picks the port
        }
    } catch (const std::exception& e) {
        log_message(std::string("❌ Error in Setup: ") + e.what(), "err");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (button) button->configure({{"state", "normal"}, {"text", repair ? "⚙ System Management" : "🔌 Vantor Setup"}});
    root.update();
}

void VantorApp::clear_controller_hardware() {
    auto on_yes = [this] {
        const std::string address = target_ip_or_default();
        log_message("⚠️ Initializing factory reset sequence for target: " + address, "warn");
        log_message("Sending silent clear payload to hardware...", "info");
        try {
            if (cyber_ring) cyber_ring->update_status("DELETING", true);
        } catch (const std::exception&) {
        }
        start_worker("controller wipe", [reporter = network_manager->reporter(), address] {
            run_controller_wipe(*reporter, address);
        });
    };
    open_wipe_dialog(root, on_yes, [] {});
}

}  // namespace korvelt
