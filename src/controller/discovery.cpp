// The manager's own search for the board: a sweep of the subnet, the board's USB prompt,
// its mDNS name, in that order, on one worker; what it finds is shown on the GUI thread.

#include <algorithm>
#include <thread>

#include "controller/hardware_network_manager.h"
#include "controller/repl_address.h"
#include "controller/subnet_sweep.h"
#include "net/controller_address.h"
#include "net/controller_protocol.h"
#include "net/host_lookup.h"
#include "serial/port_claims.h"
#include "serial/serial_link.h"
#include "serial/serial_ports.h"
#include "util/console.h"
#include "util/convert.h"
#include "util/settings.h"
#include "util/utf8.h"
#include "util/worker.h"

namespace korvelt {

namespace {

using namespace std::chrono_literals;

constexpr int TARGET_VIDS[] = {0x303A, 0x10C4, 0x1A86};

// One search's find, shared by the worker and its probes; the last probe to hit wins.
struct Search {
    std::mutex mutex;
    std::optional<std::string> resolved_ip;

    std::optional<std::string> found() {
        std::lock_guard lock(mutex);
        return resolved_ip;
    }
    void store(const std::string& ip) {
        std::lock_guard lock(mutex);
        resolved_ip = ip;
    }
};

// The subnet to sweep ("192.168.1."): the setting, else the first three fields of the
// computer's own address. None when that is unknown or the loopback address.
std::optional<std::string> sweep_prefix() {
    if (auto prefix = settings::get("KORVELT_DISCOVERY_SUBNET_PREFIX")) return prefix;
    const auto local = own_address();
    if (!local || local->empty() || *local == "127.0.0.1") return std::nullopt;
    return local->substr(0, local->rfind('.') + 1);
}

void scan_ping(const std::shared_ptr<Search>& search, const std::string& target_ip) {
    if (search->found()) return;
    const net::HttpResponse reply = net::http_exchange(net::controller_request(net::TELEMETRY_PROBE, target_ip));
    if (net::telemetry_probe_hit(reply)) search->store(target_ip);
}

// Every host of the subnet at once, then 0.6 s for the answers; stragglers finish alone.
void sweep(const std::shared_ptr<Search>& search, const std::string& prefix) {
    for (int n = 1; n <= 254; ++n) {
        try {
            start_worker("probe", [search, target = prefix + std::to_string(n)] { scan_ping(search, target); });
        } catch (const std::system_error&) {
            return;  // no more threads: the sweep ends here
        }
    }
    std::this_thread::sleep_for(600ms);
}

// The station address the board's USB prompt reports. None without a board on USB or when
// it names none; the access-point address when the port cannot be used. Throws
// serial::PortListError when the ports cannot be listed.
std::optional<std::string> ask_usb_board(HardwareNetworkManager::State& state) {
    const std::vector<serial::PortInfo> ports = serial::list_ports();
    const auto board = std::find_if(ports.begin(), ports.end(), [](const serial::PortInfo& port) {
        return port.vid && std::find(std::begin(TARGET_VIDS), std::end(TARGET_VIDS), *port.vid) != std::end(TARGET_VIDS);
    });
    if (board == ports.end()) return std::nullopt;
    {
        std::lock_guard lock(state.mutex);
        state.serial_port = board->device;
    }
    // An installation or a provisioning on the port must not get the question in its replies.
    const std::optional<serial::PortClaim> claim = serial::claim_port(board->device, "the discovery");
    if (!claim) {
        console::line("[Discovery] USB query skipped: " + board->device + " is in use by " +
                      serial::port_user(board->device).value_or("another user"));
        return std::nullopt;
    }
    try {
        serial::SerialLink link(board->device, {.baud = 115200, .write_timeout = 1s});
        link.write(STATION_ADDRESS_QUERY);
        std::this_thread::sleep_for(120ms);
        const std::string reply = utf8_drop_invalid(link.read_up_to(256, 500ms));
        return station_address_in_reply(reply, net::default_controller_ip());
    } catch (const serial::SerialError& e) {
        console::line(std::string("[Discovery] USB query failed: ") + e.what());
        return net::default_controller_ip();  // a board on USB counts as found at its own access point
    }
}

}  // namespace

std::optional<std::string> HardwareNetworkManager::discover_controller() {
    const std::optional<std::string> known = controller_ip();
    if (state_->is_scanning.exchange(true)) return known;

    auto hand_over = [reporter = reporter_, state = state_, self = this](const std::optional<std::string>& ip) {
        {
            std::lock_guard lock(state->mutex);
            if (ip) state->controller_ip = ip;
        }
        state->is_scanning = false;
        if (ip)
            reporter->post([self, ip = *ip](ControllerLinkHost&) { self->_on_discovery_success(ip); });
        else
            reporter->post([self](ControllerLinkHost&) { self->_on_discovery_failed(); });
    };
    try {
        start_worker("discovery", [state = state_, hand_over] {
            try {
                const auto search = std::make_shared<Search>();
                try {
                    if (const auto prefix = sweep_prefix()) sweep(search, *prefix);
                } catch (const std::exception&) {
                    // a failing sweep goes on with the USB stage
                }
                std::optional<std::string> found = search->found();
                if (!found) found = ask_usb_board(*state);
                if (!found) {
                    const auto name = settings::get("KORVELT_BOARD_MDNS_HOST");
                    if (name) found = net::resolve_ipv4(*name);
                }
                hand_over(found);
            } catch (const std::exception& e) {
                // A port listing that fails (or anything else) ends the search as a miss,
                // so the next call can search again.
                console::line(std::string("[Discovery] search failed: ") + e.what());
                hand_over(std::nullopt);
            }
        });
    } catch (const std::system_error&) {
        state_->is_scanning = false;
    }
    return known;
}

void HardwareNetworkManager::_on_discovery_success(const std::string& ip) {
    app_.log_message("📡 Wi-Fi Radar: Vantor Mini discovered at " + ip, "ok");
    // The field first, so that the clock push below goes to the board just found.
    try {
        app_.write_ip_field(py_strip(ip));
        console::line("[Discovery] IP field set to " + py_strip(ip));
    } catch (const std::exception& e) {
        console::line(std::string("[Discovery] IP field not written: ") + e.what());
    }
    sync_hardware_time();
    start_telemetry_loop();
}

void HardwareNetworkManager::_on_discovery_failed() {
    app_.log_message("📡 Wi-Fi Radar: Controller not found. Using default IP fields.", "warn");
}

}  // namespace korvelt
