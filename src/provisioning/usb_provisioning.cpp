/*
 * Finds a board's serial port, writes the network name and pass phrase to it on a worker thread,
 * then has the studio restarted. run_usb_prov claims the operation and reads the selected port on
 * the GUI thread before the worker starts. The worker speaks to the host only through the
 * reporter, which is posted either the restart or the error box. The shared `running` holder
 * carries the operation across both threads, and each failure path empties it.
 */
#include "provisioning/usb_provisioning.h"

#include <exception>

#include "controller/hardware_network_manager.h"
#include "installer/raw_repl.h"
#include "installer/usb_scan.h"
#include "installer/wlan_over_usb.h"
#include "tk/interp.h"
#include "tk/operation.h"
#include "util/ascii.h"
#include "util/console.h"
#include "util/convert.h"
#include "util/paths.h"
#include "util/system_name.h"
#include "util/worker.h"

namespace korvelt {

namespace {

bool is_board(const serial::PortInfo& port) {
    return valid_vendor(port.vid) || ascii_lower(port.description).find("espressif") != std::string::npos;
}

// The last board of each kind in listing order, the ttyACM one first; none off Linux.
std::optional<std::string> search_board(const std::string& system_name,
                                        const std::vector<serial::PortInfo>& ports) {
    if (!is_linux(system_name)) return std::nullopt;
    std::optional<std::string> acm, usb;
    for (const serial::PortInfo& port : ports) {
        if (!is_board(port)) continue;
        const std::string device = ascii_lower(port.device);
        // The match uses the lowered name but the original spelling is kept, as Linux device paths
        // are case-sensitive. Later matches overwrite earlier ones: ttyACM0, ttyUSB0, ttyACM1
        // gives ttyACM1.
        if (device.find("ttyacm") != std::string::npos)
            acm = port.device;
        else if (device.find("ttyusb") != std::string::npos)
            usb = port.device;
    }
    return acm ? acm : usb;
}

}  // namespace

std::string provisioning_port(const std::optional<std::string>& selected_port, const std::string& system_name,
                              const std::function<std::vector<serial::PortInfo>()>& list_ports) {
    std::optional<std::string> name;
    // "/dev/ttyUSB0 - CP2102" becomes "/dev/ttyUSB0"; without a separator find gives npos and
    // substr keeps the whole text.
    if (selected_port && !selected_port->empty()) name = py_strip(selected_port->substr(0, selected_port->find(" - ")));
    // The ports are listed before search_board looks at the system name, so a listing error can
    // surface off Linux too.
    if (!name || name->empty() || name->find("COM") != std::string::npos) name = search_board(system_name, list_ports());
    return name ? *name : serial::default_serial_port(system_name);
}

void HardwareNetworkManager::run_usb_prov(const std::string& ssid, const std::string& key) {
    std::optional<tk::Operation> operation = tk::begin_operation(WIFI_PROVISIONING);
    if (!operation) {
        app_.log_message(tk::refusal_line(WIFI_PROVISIONING, ALREADY_PROVISIONING), "warn");
        return;
    }
    // Held until the restart, or ended by the failure, before it is told: whoever reads of
    // the failure may start again at once.
    auto running = std::make_shared<std::optional<tk::Operation>>(std::move(operation));
    const std::optional<std::string> selected = app_.selected_port();  // read here, on the GUI thread
    // These locals let the lambdas below capture values instead of `this`, so the worker does not
    // reach into the manager.
    const LinkReporterPtr reporter = reporter_;
    const Pacing pacing = provisioning_pacing;
    const auto replace = replace_process;

    // Every failure ends here: the port is closed, the studio and the dialog stay, and the
    // user may try again.
    auto fail = [reporter, key, running](const std::string& error) {
        running->reset();
        // The console, the log and the error box all take the masked text; `error` itself must not
        // reach them.
        const std::string shown = raw_repl::mask_secret(error, key);
        console::line("❌ [CRITICAL] Injektion gescheitert: " + shown);
        reporter->log("❌ [USB] WLAN provisioning failed: " + shown, "err");
        reporter->post([shown](ControllerLinkHost& host) {
            host.show_error("WLAN Provisioning Error", "The board's Wi-Fi could not be set over USB:\n" + shown);
        });
    };

    // The restart runs on the GUI thread, so the hide is done before the process goes.
    auto restart = [fail, replace](ControllerLinkHost& host) {
        const ui::Widget main = host.window();
        if (!main.is_null()) {
            tk::try_call({"wm", "withdraw", main.path()});
            tk::try_call({"update", "idletasks"});
        }
        // A successful replacement does not come back. Returning at all means failure, so the
        // window is shown again and fail() releases the operation.
        const std::string error = replace(restart_launch(std::nullopt, current_arguments(), executable_path().string()));
        if (!main.is_null()) tk::try_call({"wm", "deiconify", main.path()});
        fail("the studio could not be restarted: " + error);
    };

    auto run = [=] {
        try {
            const std::string port = provisioning_port(selected, system_name(), serial::list_ports);
            reporter->log("📥 [RAW-REPL] Knalle wlan.json unblockiert auf " + port + "...");
            write_wlan_over_usb(port, ssid, key, pacing, [&](const std::string& line) { reporter->log(line); });
            console::line("🔄 [USB] WLAN gespeichert - starte ESP neu...");
            pacing.pause(1.0);
            console::line("🔌 [USB] Port erfolgreich geschlossen. Board-CPU startet jetzt im WLAN...");
            reporter->log("🎉 [USB] Hardware bootet neu! Initiiere App-Purge & Hot-Reload...");
            reporter->log("⏳ [USB] Warte auf ESP Netzwerkstart...");
            pacing.pause(10.0);
            reporter->log("🔄 [USB] Starte App Hot-Reload...");
            // The posted copy of restart holds fail, which holds `running`, so the operation
            // outlives the worker and is still held when the restart runs.
            reporter->post(restart);
        } catch (const PortInUse& e) {
            // This handler stands before the general one so that a busy port gives a warning line
            // and no error box.
            running->reset();
            reporter->log("⚠️ [USB] " + std::string(e.what()) + ": nothing was sent to the board.", "warn");
        } catch (const std::exception& e) {
            fail(e.what());
        }
    };
    try {
        start_worker("WLAN provisioning", run);
    } catch (...) {
        // No worker runs, so none of its handlers can end the operation; it is ended here before
        // the exception reaches the caller.
        running->reset();
        throw;
    }
}

}  // namespace korvelt
