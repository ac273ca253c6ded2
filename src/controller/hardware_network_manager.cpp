/*
 * Sends the studio's requests to the board and turns the outcomes of uploads and deletions into
 * log lines, dialogs and the ring's state. A call reads the target address and builds its data on
 * the calling thread, then gives a worker its own copies. Workers hold the shared reporter instead
 * of the manager, so they can finish after it is gone. Upload and deletion set the ring busy
 * before the worker starts and ready at its end, while the clock push and the live sends report
 * nothing.
 */
#include "controller/hardware_network_manager.h"

#include <cmath>

#include "controller/link_address.h"
#include "controller/upload_document.h"
#include "net/controller_address.h"
#include "net/controller_protocol.h"
#include "net/udp_sender.h"
#include "util/clock.h"
#include "util/console.h"
#include "util/convert.h"
#include "util/json_text.h"
#include "util/settings.h"
#include "util/worker.h"

namespace korvelt {

// A field that exists but is blank gives "" and not the default; the default address stands in
// only when there is no field at all.
std::string target_ip(const LinkReporter& reporter) {
    const std::optional<std::string> field = reporter.ip_field_text();
    return field ? py_strip(*field) : net::default_controller_ip();
}

HardwareNetworkManager::HardwareNetworkManager(ControllerLinkHost& app)
    : wall_clock(unix_time_now), app_(app), reporter_(std::make_shared<LinkReporter>(app)),
      state_(std::make_shared<State>()) {
    config_path = std::filesystem::path(settings::get_or("HOME", "~")) / ".wifi_config.json";
}

HardwareNetworkManager::~HardwareNetworkManager() {
    // Workers keep the reporter alive through their shared pointer, so it must be cut off from the
    // window here; destroying the manager's own pointer would not stop their reports.
    reporter_->detach();
    *self_ = nullptr;  // a handler still running when the manager goes finds nobody after its wait
}

std::string HardwareNetworkManager::get_target_ip() const { return target_ip(*reporter_); }

std::optional<std::string> HardwareNetworkManager::controller_ip() const {
    std::lock_guard lock(state_->mutex);
    return state_->controller_ip;
}

std::optional<std::string> HardwareNetworkManager::serial_port() const {
    std::lock_guard lock(state_->mutex);
    return state_->serial_port;
}

namespace {

// The slot reads as stored on the board, unless its steps changed while the upload ran.
void mark_uploaded(const StoredSlot& stored, const std::string& sent) {
    // The weak pointer gives null when the mode was deleted during the upload, or when the caller
    // named no slot; both leave nothing to mark.
    const ModePtr mode = stored.mode.lock();
    if (!mode || !stored.document) return;
    try {
        // The document is built again and compared as text with what was sent. If a step went from
        // 40 to 50 while the request ran, the texts differ and the flag is left as it was. The
        // comparison needs the same builder and the same compact form as the upload.
        if (dump_compact(stored.document(*mode)) == sent) mode->is_uploaded = true;
    } catch (const std::exception&) {
        // a profile that no longer makes a document is not the one stored
    }
}

}  // namespace

bool HardwareNetworkManager::execute_hybrid_upload(std::optional<std::string> json_payload, StoredSlot stores) {
    // Read once, so the request and its log lines name the same address even if the field is
    // edited meanwhile.
    const std::string address = get_target_ip();
    std::string text;
    StoredSlot uploaded_mode;  // the profile this upload stores, when it is one
    if (json_payload) {
        text = std::move(*json_payload);
        // With the default `stores` the mode is empty, so a successful upload of a given text
        // marks nothing.
        uploaded_mode = std::move(stores);
    } else {
        try {
            const ModePtr mode = app_.active_mode();
            if (!mode) throw std::runtime_error("Kein aktiver Modus vorhanden");
            text = dump_compact(upload_document(*mode));
            // The builder travels with the mode so that the later comparison makes its document
            // exactly as this text was made.
            uploaded_mode = {mode, [](const Mode& m) { return upload_document(m); }};
        } catch (const std::exception& e) {
            console::line(std::string("❌ Payload Erstellung fehlgeschlagen: ") + e.what());
            return false;
        }
    }
    // The ring goes busy only once a text exists, so the early return above leaves it untouched.
    // It must also come before the worker starts, or a quick reply could set it ready first.
    app_.update_ring("UPLOADING", true);
    app_.log_message("Pumping multi-slot JSON payload to hardware via WLAN-Pump...", "info");

    start_worker("upload", [reporter = reporter_, address, text, uploaded_mode] {
        const net::ControllerReply reply = net::controller_exchange(net::PRESETS, address, text);
        if (reply.answered && reply.status == 200) {
            reporter->log("✓ JSON Profile safely synchronized with Vantor flash storage.", "ok");
            // Marking is posted to the GUI thread because it reads the mode's steps and sets its
            // flag, which the window may be using.
            reporter->post([uploaded_mode, text](ControllerLinkHost&) { mark_uploaded(uploaded_mode, text); });
        } else if (reply.answered) {
            // The board answered but did not take the profile. The body is read here on the
            // worker, and only the resulting refusal is carried to the GUI thread, where the
            // dialogs must be shown.
            const net::UploadRefusal refusal = net::read_upload_refusal(reply.body);
            reporter->post([refusal](ControllerLinkHost& host) {
                if (refusal.kind == net::UploadRefusal::FULL)
                    host.show_warning("Preset Speicher voll", "Es sind bereits 5 Profile auf dem Controller gespeichert.");
                else if (refusal.kind == net::UploadRefusal::MESSAGE)
                    host.show_error("Upload Fehler", refusal.message);
                else
                    host.show_error("Upload Fehler", "Der Controller hat einen unbekannten Fehler gemeldet.");
            });
        } else if (reply.foreign) {
            reporter->log("❌ Connection timeout to ESP32 (" + address + "): Node unreachable.", "err");
        } else {
            reporter->log("❌ Connection timeout to ESP32: Node unreachable.", "err");
        }
        // Reached after every outcome, so the ring does not stay at "UPLOADING" when the board is
        // silent or refuses.
        reporter->ring_ready();
    });
    // True means that the upload was started; its result comes later through the reporter.
    return true;
}

void HardwareNetworkManager::delete_active_template() {
    const std::string address = get_target_ip();
    app_.update_ring("SAVING", true);
    app_.log_message("⚡ Requesting hardware-level JSON profile wipe...", "info");
    start_worker("template deletion", [reporter = reporter_, address] {
        // An answer other than 200 counts as a denial, while no answer at all logs the exchange's
        // own error text.
        const net::HttpResponse reply = net::controller_exchange(net::DELETE_ACTIVE_TEMPLATE, address);
        if (reply.answered && reply.status == 200)
            reporter->log("✓ Success: Active JSON schedules purged from controller flash.", "ok");
        else if (reply.answered)
            reporter->log("❌ Delete request denied by controller firmware.", "err");
        else
            reporter->log("❌ Wipe failed: " + reply.error, "err");
        reporter->ring_ready();
    });
}

void HardwareNetworkManager::sync_hardware_time() {
    try {
        const std::string address = get_target_ip();
        // Rounds down to whole seconds, so 1700000000.9 is sent as 1700000000.
        const auto now = static_cast<long long>(std::floor(wall_clock()));
        // The capture builds the whole request on the calling thread, so the worker needs neither
        // the manager nor the address field.
        start_worker("clock push", [request = net::controller_request(net::SYNC_TIME, address, net::clock_push_body(now))] {
            net::http_exchange(request);
        });
    } catch (const std::exception&) {
        // The clock push reports nothing, not even a refused thread.
    }
}

void HardwareNetworkManager::send_live_override(const Json& channel_values) {
    const std::string address = get_target_ip();
    // The reply is dropped. Each call starts its own worker, so two calls in quick succession may
    // reach the board in either order.
    start_worker("live control", [request = net::controller_request(net::LIVE_CONTROL, address,
                                                                    net::live_control_body(channel_values))] {
        net::http_exchange(request);
    });
}

void HardwareNetworkManager::send_simulation_stream(const std::vector<double>& brightness_list) {
    const std::string address = get_target_ip();
    // The levels are copied into the worker, so the caller may change or free its list at once.
    // When no datagram can be made from them, nothing is sent.
    start_worker("live stream", [address, brightness_list] {
        if (const auto datagram = net::live_stream_datagram(brightness_list))
            net::send_udp_datagram(address, net::controller_udp_port(), *datagram, std::chrono::milliseconds(40));
    });
}

}  // namespace korvelt
