// The installation's last steps: the board's reset and the wait for its start. A native-USB
// chip leaves the bus when it resets and comes back, perhaps under another name; the run
// waits for it rather than taking that for a failed upload.

#include <chrono>
#include <optional>

#include "installer/hardware_installer.h"
#include "installer/raw_repl.h"
#include "installer/wlan_over_usb.h"
#include "serial/serial_link.h"
#include "tk/off_gui.h"
#include "util/console.h"
#include "util/utf8.h"

namespace korvelt {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr double PORT_RETURN_SECONDS = 10;

// A port that failed but is still there did not leave the bus: that failure is the run's.
bool still_there(const std::string& device) {
    std::error_code ec;
    return fs::exists(device, ec);
}

bool shows_startup(const std::string& text) {
    return text.find("Korvelt") != std::string::npos || text.find("MicroPython") != std::string::npos;
}

}  // namespace

std::string HardwareInstaller::usb_serial_number(const std::string& device) const {
    try {
        for (const serial::PortInfo& info : list_ports())
            if (info.device == device) return info.serial_number;
    } catch (const std::exception&) {
        // Without the list the board can only come back under its old name.
    }
    return "";
}

std::optional<std::string> HardwareInstaller::wait_for_port_return(const std::string& device,
                                                                   const std::string& serial_number) {
    log("🔌 [RESET] " + device + " went away with the reset: waiting for the board to come back...");
    const auto start = Clock::now();
    const auto limit = pacing.bound(PORT_RETURN_SECONDS);
    while (Clock::now() - start < limit) {
        std::optional<std::string> found;
        if (still_there(device)) {
            found = device;
        } else {
            try {
                found = port_with_serial(list_ports(), serial_number, device);
            } catch (const std::exception&) {
            }
        }
        if (found) {
            log("🔌 [RESET] The board is back on " + *found + ".");
            return found;
        }
        pacing.pause(0.1);
    }
    log("⚠️ [RESET] The board did not come back on USB within 10 s.");
    return std::nullopt;
}

void HardwareInstaller::reset_and_wait_for_boot(const std::string& usb_port) {
    // The board's steps run beside the window's events; the overlay moves between them.
    std::string serial_number;  // the way to know the board when it comes back under a new name
    std::optional<std::string> board_port = tk::run_off_gui([&]() -> std::optional<std::string> {
        serial_number = usb_serial_number(usb_port);
        log("🔄 [INSTALLER] Restarting ESP32 via machine.reset()...");
        log("🐧 [RESET] Linux native serial backend");
        try {
            serial::SerialLink reset(usb_port, {.baud = 115200,
                                                .read_timeout = pacing.bound(3.0),
                                                .write_timeout = pacing.bound(BOARD_WRITE_SECONDS)});
            reset.write("\r\n");
            pacing.pause(0.5);
            reset.write("import machine\r\n");
            pacing.pause(0.5);
            console::line(raw_repl::mask_secret(utf8_drop_invalid(reset.read_available()), wifi_key));
            reset.write("machine.reset()\r\n");
            pacing.pause(4);
        } catch (const serial::SerialError&) {
            if (still_there(usb_port)) throw;
            return wait_for_port_return(usb_port, serial_number);
        }
        return usb_port;
    });

    log("📡 [DEBUG] Listening for boot output...");
    overlay_step("boot", "Waiting for controller startup...");
    const bool started = tk::run_off_gui([&] {
        const auto start = Clock::now();
        const auto limit = pacing.bound(40);
        std::optional<serial::SerialLink> boot;
        while (board_port && Clock::now() - start < limit) {
            try {
                if (!boot) boot.emplace(*board_port, serial::SerialSettings{.baud = 115200,
                                                                           .read_timeout = pacing.bound(1.0),
                                                                           .write_timeout = pacing.bound(BOARD_WRITE_SECONDS)});
                const std::string data = boot->read(500);
                if (!data.empty() && shows_startup(utf8_drop_invalid(data))) {
                    log("✅ [BOOT] Controller startup detected");
                    return true;
                }
            } catch (const serial::SerialError&) {
                if (still_there(*board_port)) throw;
                boot.reset();
                board_port = wait_for_port_return(*board_port, serial_number);
                continue;
            }
            pacing.pause(0.1);
        }
        return false;
    });
    if (board_port && *board_port != usb_port) {
        port = *board_port;  // the board lives there now, for the Wi-Fi road over USB too
        selected_port = *board_port;
    }
    if (!started) log("⚠️ [BOOT] No startup message received, continuing...");
}

}  // namespace korvelt
