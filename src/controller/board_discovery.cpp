/*
 * Searches the local network for the board on a worker thread and reports the outcome to the GUI.
 * The worker plans a sweep, probes the host numbers and passes either the hit or its absence to a
 * handler. The handlers store what they learn in the shared DiscoveryRecord and send display work
 * through the reporter as callbacks. Each run ends in end_run, which clears the running flags and
 * has the setup button relabelled.
 */
#include "controller/board_discovery.h"

#include <thread>

#include "controller/board_probes.h"
#include "net/controller_address.h"
#include "util/console.h"
#include "util/settings.h"
#include "util/worker.h"

namespace korvelt {

namespace {

constexpr int DISCOVERY_THREADS = 30;
constexpr const char* SETUP_NETWORK = "Vantor_Setup";

// On the GUI thread: the address field, the network header, the drawing, then the lines.
void show_found_board(BoardSearchHost& host, DiscoveryRecord& record, const std::string& ip,
                      const std::string& real_ssid) {
    // The inner try covers the address field alone, so a failure there is noted on the console and
    // the rest is still shown. A failure further on skips whatever display steps remain.
    try {
        try {
            host.write_found_address(ip);
            console::line("[Radar] address field set to " + ip);
        } catch (const std::exception& e) {
            console::line(std::string("[Radar] address field not written: ") + e.what());
        }
        // At any other address the board has joined a network, whose name is shown and recorded.
        // At the default address the header names the board's own hotspot, and the record's
        // real_ssid is left as it was.
        if (ip != net::default_controller_ip()) {
            host.set_network_headers("Network:", real_ssid);
            record.real_ssid.set(real_ssid);
        } else {
            host.set_network_headers("Hotspot Active:", SETUP_NETWORK);
        }
        host.flush_idle_tasks();
        host.log_message("📡 Wi-Fi Radar: Vantor Mini successfully located at " + ip, "ok");
        host.log_message("🔌 Interface Status: Connected via Wi-Fi Connection", "ok");
        host.log_message("📝 Configuration address field locked to " + ip, "info");
    } catch (const std::exception& e) {
        console::line(std::string("[Radar] display failed: ") + e.what());
    }
}

void on_board_found(const BoardSearchReporterPtr& reporter, const std::shared_ptr<DiscoveryRecord>& record,
                    const BoardHit& hit, DiscoveryTiming timing) {
    // Only the chosen board's identity is kept.
    record->hardware_id.set(hit.hardware_id);
    record->detected_board_ssid.set(hit.ssid);
    record->controller_ip.set(hit.ip);
    // Raised after the identity, network name and address are stored, so that it does not announce
    // a board whose address is still missing.
    record->board_found = true;
    // The pause holds up the worker, not the GUI, before the result is shown.
    std::this_thread::sleep_for(timing.display_pause);
    const std::string real_ssid = hit.ip == net::default_controller_ip() ? SETUP_NETWORK : hit.ssid;
    // The callback may run after this function has returned, so it copies the strings and shares
    // ownership of the record.
    reporter->post([record, ip = hit.ip, real_ssid](BoardSearchHost& host) {
        show_found_board(host, *record, ip, real_ssid);
    });
}

void on_no_board(const BoardSearchReporterPtr& reporter, DiscoveryRecord& record) {
    reporter->post([](BoardSearchHost& host) {
        try {
            host.set_network_headers("", "");
        } catch (const std::exception& e) {
            console::line(std::string("[Radar] network header not cleared: ") + e.what());
        }
    });
    std::optional<std::string> usb_port;
    // Fills a local variable by reference, so this counts on with() having finished the callback
    // before it returns, unlike the posted ones. If the callback does not run, usb_port stays
    // empty and the search counts as without a cable.
    reporter->with([&](BoardSearchHost& host) { usb_port = host.recorded_serial_port(); });
    if (usb_port && !usb_port->empty()) {
        const std::string default_ip = net::default_controller_ip();
        record.controller_ip.set(default_ip);
        // Keeps the last part of the path: "/dev/ttyUSB0" becomes "ttyUSB0". A name without a
        // slash stays whole, since npos + 1 wraps round to 0.
        const std::string short_name = usb_port->substr(usb_port->rfind('/') + 1);
        reporter->log("📡 Wi-Fi Radar: Network connection unreachable.", "warn");
        reporter->log("🔌 Interface Status: Connected via USB-Serial Cable (" + short_name + ")", "ok");
        reporter->log("📝 Configuration address field locked to " + default_ip + " (USB-REPL)", "info");
        return;
    }
    // Without the setting, the board's own access-point address.
    record.controller_ip.set(settings::get_or("FALLBACK_CONTROLLER_IP", net::default_controller_ip()));
    reporter->log("📡 Wi-Fi Radar: Controller not found. Using default IP fields.", "warn");
}

}  // namespace

void start_board_discovery(BoardSearchReporterPtr reporter, std::shared_ptr<DiscoveryRecord> record,
                           DiscoveryTiming timing) {
    // Both flags go up on the caller's thread before the worker exists, so there is no gap in
    // which a started search looks idle.
    record->radar_running_lock = true;
    record->discover_running = true;
    // Every run ends here, whatever happened before.
    auto end_run = [reporter, record] {
        // The flags fall before the relabelling is posted, so the button's callback finds this run
        // already marked as over.
        record->discover_running = false;
        record->radar_running_lock = false;
        reporter->post([](BoardSearchHost& host) { host.relabel_setup_button(); });
    };
    // Copies of the shared pointers keep the reporter and the record alive for as long as the
    // worker needs them.
    auto run = [reporter, record, timing, end_run] {
        try {
            console::line("[Radar] searching the network for the board");
            std::optional<BoardHit> hit;
            // Without a plan nothing is probed, hit stays empty and the run takes the path for no
            // board.
            if (const auto plan = plan_sweep(SweepKind::DISCOVERY)) {
                console::line("[Radar] own address " + plan->pc_ip.value_or("unknown") + ", sweeping " +
                              plan->subnet_base + "2-254");
                hit = lowest_hit<BoardHit>(DISCOVERY_THREADS, [&](int host) { return identity_probe(*plan, host); });
            }
            if (hit)
                on_board_found(reporter, record, *hit, timing);
            else
                on_no_board(reporter, *record);
        } catch (const std::exception& e) {
            // The exception stops here, so that end_run below is still reached after a failed
            // search.
            console::line(std::string("[Radar] search failed: ") + e.what());
        }
        end_run();
    };
    try {
        start_worker("board discovery", run);
    } catch (const std::system_error& e) {
        console::line(std::string("[Radar] no worker: ") + e.what());
        // No worker means that run will not make its own call to end_run; without this one the
        // flags would stay up and the search would seem to go on.
        end_run();
    }
}

}  // namespace korvelt
