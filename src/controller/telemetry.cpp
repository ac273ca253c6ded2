// The board's live data: a loop that polls it while the discovery's address is set, and
// the display of each reply on the GUI thread.

#include <thread>

#include "controller/hardware_network_manager.h"
#include "controller/link_address.h"
#include "net/controller_protocol.h"
#include "util/convert.h"
#include "util/json_text.h"
#include "util/worker.h"

namespace korvelt {

namespace {

std::optional<Json> fetch_telemetry(const LinkReporter& reporter) {
    const net::HttpResponse reply = net::http_exchange(net::controller_request(net::TELEMETRY_POLL, target_ip(reporter)));
    if (!reply.answered || reply.status != 200) return std::nullopt;
    try {
        return parse_json(reply.body);
    } catch (const JsonTextError&) {
        return std::nullopt;
    }
}

// A number as the reply's readers compare it; none for anything else (text, null, lists).
std::optional<double> number_of(const Json& value) {
    if (value.is_boolean()) return value.get<bool>() ? 1.0 : 0.0;
    if (value.is_number()) return value.get<double>();
    return std::nullopt;
}

const char* signal_word(double rssi) {
    if (rssi > -60) return "Signal: Excellent 📶";
    if (rssi > -75) return "Signal: Good 💨";
    return "Signal: Weak ⚠️";
}

// Channel by channel until an entry is no number or a widget list runs out.
void show_levels(const Json& levels, const TelemetryDisplay& display) {
    if (!levels.is_array()) return;
    for (size_t i = 0; i < std::min<size_t>(5, levels.size()); ++i) {
        const std::optional<double> raw = number_of(levels[i]);
        if (!raw) return;
        if (display.monitor_bars) {
            if (i >= display.monitor_bars->size()) return;
            if ((*display.monitor_bars)[i]) (*display.monitor_bars)[i](*raw / 100.0);
        }
        const std::string text = number_text(levels[i]) + "%";
        bool written = false;
        for (const auto* labels : {&display.percentage_labels, &display.lbl_pct_list}) {
            if (written || !*labels) continue;
            if (i >= (*labels)->size()) return;
            if ((**labels)[i]) {
                (**labels)[i](text);
                written = true;
            }
        }
    }
}

}  // namespace

void HardwareNetworkManager::start_telemetry_loop() {
    start_worker("telemetry", [reporter = reporter_, state = state_, interval = telemetry_interval, self = this] {
        // Ends with the window: nothing is left to show the replies on.
        while (reporter->attached()) {
            std::optional<std::string> ip;
            {
                std::lock_guard lock(state->mutex);
                ip = state->controller_ip;
            }
            if (ip && !ip->empty()) {
                const std::optional<Json> data = fetch_telemetry(*reporter);
                if (data && truthy(*data))
                    reporter->post([self, data = *data](ControllerLinkHost&) { self->_update_ui_telemetry(data); });
            }
            std::this_thread::sleep_for(interval);
        }
    });
}

std::optional<Json> HardwareNetworkManager::fetch_live_telemetry() const { return fetch_telemetry(*reporter_); }

void HardwareNetworkManager::_update_ui_telemetry(const Json& data) {
    try {
        if (!data.is_object()) return;
        const std::optional<double> rssi = data.contains("rssi") ? number_of(data["rssi"]) : -100.0;
        if (!rssi) return;  // a signal strength that is no number shows nothing
        const Json temp = data.contains("temp") ? data["temp"] : Json(0.0);
        const std::optional<std::string> ip = controller_ip();
        const std::string status =
            "📡 " + ip.value_or("None") + " | " + signal_word(*rssi) + " | 🌡️ " + py_str(temp) + "°C";

        const TelemetryDisplay display = app_.telemetry_display();
        if (display.lbl_status_network) display.lbl_status_network(status, "#00FFCC");
        if (display.is_simulating && !display.is_simulating()) {
            const Json levels = data.contains("pwm") ? data["pwm"] : Json::array({0, 0, 0, 0, 0});
            reporter_->post([levels](ControllerLinkHost& host) {
                try {
                    show_levels(levels, host.telemetry_display());
                } catch (const std::exception&) {
                    // the channels before the failing one stay updated
                }
            });
        }
    } catch (const std::exception&) {
        // a widget that fails ends this reply's display
    }
}

}  // namespace korvelt
