// The installation after the flash: the board files and the Wi-Fi file through the raw REPL,
// then (installer/board_boot.cpp) the reset and the wait for the board's start, and the
// restart offer. The board is paced by fixed pauses, and each of its answers is checked: a
// board that stays silent or refuses a file ends the run with "Upload Error".

#include <algorithm>
#include <chrono>
#include <optional>
#include <stdexcept>

#include "controller/hardware_network_manager.h"
#include "dialogs/messagebox.h"
#include "installer/flash_overlay.h"
#include "installer/hardware_installer.h"
#include "installer/raw_repl.h"
#include "installer/wlan_over_usb.h"
#include "serial/serial_link.h"
#include "tk/off_gui.h"
#include "util/console.h"
#include "util/convert.h"
#include "util/safe_file.h"
#include "util/time_left.h"

namespace korvelt {

namespace fs = std::filesystem;

namespace {

using raw_repl::bytes_literal;

// One board file's write may take 5 s plus twice what its bytes need on a 115200-baud
// bridge (ten bits a byte), so a large file passes a slow USB-to-serial chip. The bytes'
// share is the line's own speed, which no pacing changes.
std::chrono::milliseconds file_write_limit(const Pacing& pacing, size_t bytes) {
    return pacing.bound(BOARD_WRITE_SECONDS) +
           std::chrono::milliseconds(static_cast<long long>(bytes) * 2 * 10 * 1000 / 115200);
}

}  // namespace

void HardwareInstaller::after(int ms, std::function<void()> fn) {
    std::erase_if(timers_, [](tk::TimerId id) { return !tk::pending(id); });
    timers_.push_back(tk::after(ms, std::move(fn)));
}

void HardwareInstaller::overlay_step(const std::string& phase, const std::string& status) {
    if (!flash_overlay) return;
    flash_overlay->phase(phase);
    flash_overlay->set_status(status);
    pump();
}

bool HardwareInstaller::upload_board_files() {
    const std::string& usb_port = port;
    std::optional<serial::SerialLink> link;
    const std::string silent = "the board on " + usb_port + " did not answer";
    // Each board file's answer is judged (wlan.json's by wlan_refusal, which never quotes it).
    const auto expect_clean = [&](const std::string& reply, const std::string& command, const std::string& file) {
        const raw_repl::Reply verdict = raw_repl::judge_reply(reply, command);
        if (verdict.kind == raw_repl::Reply::silent) throw std::runtime_error(silent);
        if (verdict.kind == raw_repl::Reply::refused)
            throw std::runtime_error("the board on " + usb_port + " refused " + file + ": " + verdict.line);
    };
    try {
        log("📂 [SYSTEM] [SYSTEM] Starting automatic filesystem configuration...");
        overlay_step("upload", "Preparing system files...");
        std::error_code ec;
        console::line("BASE_DIR: " + base_dir.string());
        for (const fs::path* path : {&boot_py_path, &effects_path, &preset_manager_path, &controller_profiles_path, &main_path})
            console::line("FILE: " + path->string());
        console::line(std::string("MAIN EXISTS: ") + py_bool(fs::exists(main_path, ec)));
        if (const auto size = fs::file_size(main_path, ec); !ec) console::line("MAIN SIZE: " + std::to_string(size));

        log("⏳ [SYSTEM] Waiting for MicroPython REPL after firmware flash...");
        overlay_step("upload", "Waiting for MicroPython REPL...");
        pause(8);

        log("🔌 [SERIAL] Opening serial port for RAW-REPL upload...");
        log("🐧 [SERIAL] Linux native serial backend");
        link.emplace(usb_port, serial::SerialSettings{.baud = 115200,
                                                      .read_timeout = pacing.bound(3.0),
                                                      .write_timeout = pacing.bound(BOARD_WRITE_SECONDS),
                                                      .raise_modem_lines = false,
                                                      .output_queue = output_queue});
        link->set_modem_lines(false, false);
        log("✅ [SERIAL] Port opened");

        // The board's steps run beside the window's events; the overlay moves between them.
        tk::run_off_gui([&] {
            pacing.pause(3);
            link->write(raw_repl::INTERRUPT);
            pacing.pause(1);
            link->write(raw_repl::ENTER_RAW);
            pacing.pause(2);
            log("⚡ [SERIAL] RAW-REPL mode requested");
            const std::string response = link->read(200);
            log("🔎 [RAW-REPL] Response: " + bytes_literal(response));
            log("⏳ [RAW-REPL] Waiting for MicroPython startup...");
            pacing.pause(5);
            const std::string additional = link->read_available();
            log("🔎 [RAW-REPL] Additional response: " + bytes_literal(additional));
            if (response.empty() && additional.empty()) throw std::runtime_error(silent);
        });

        const std::pair<const fs::path*, const char*> board_files[] = {
            {&boot_py_path, "boot.py"},
            {&effects_path, "hardware_effects.mpy"},
            {&preset_manager_path, "preset_manager.mpy"},
            {&controller_profiles_path, "controller_profiles.json"},
            {&main_path, "main.mpy"},
        };
        for (const auto& [local, name] : board_files) {
            if (!fs::exists(*local, ec)) continue;
            const std::string content = read_text_file(*local);
            console::line("UPLOAD QUELLE: " + local->string());
            console::line("DATEIGRÖSSE: " + std::to_string(content.size()));
            const std::string command = raw_repl::file_write_command(name, content);
            const std::string size = std::to_string(command.size());
            overlay_step("upload", std::string("Uploading ") + name + "...");
            log(std::string("📥 [UPLOAD] Writing system file: ") + name + " (" + size + " Bytes)...");
            log(std::string("DEBUG: sende ") + name + " - " + size + " Bytes");
            tk::run_off_gui([&] {
                // The bytes must also have left the port within the write's bound.
                const auto limit = file_write_limit(pacing, command.size());
                const auto deadline = std::chrono::steady_clock::now() + limit;
                const size_t written = link->write(command, limit);
                log("DEBUG: ser.write ready");
                link->drain(time_left(deadline));
                log("📤 RAW-REPL sent: " + std::to_string(written) + " von " + size + " Bytes");
                pacing.pause(std::max(1.5, static_cast<double>(command.size()) / 4500.0));
                link->write(raw_repl::RUN);
                link->drain(pacing.bound(BOARD_WRITE_SECONDS));
                pacing.pause(2);
                const std::string reply = link->read_available();
                if (!reply.empty())
                    log("🔎 ESP Response: " + bytes_literal(reply));
                else
                    log("⚠️ Keine RAW-REPL Antwort erhalten");
                link->discard_input();
                expect_clean(reply, command, name);
            });
        }

        if (repair_mode) {
            log("🔧 [REPAIR MODE] WLAN provisioning skipped. Existing WLAN configuration will be preserved.");
        } else {
            overlay_step("network", "Configuring network...");
            log("📡 [INSTALLER] Import HardwareNetworkManager...");
            log("📡 [INSTALLER] Initializing HardwareNetworkManager...");
            wifi_manager = host_->make_network_manager();
            log("📡 [INSTALLER] HardwareNetworkManager created");
            auto dialog_closed = std::make_shared<bool>(false);
            wifi_manager->installer_callback = [this](const std::string& ssid, const std::string& key) {
                receive_wifi(ssid, key);
            };
            wifi_manager->on_dialog_closed = [dialog_closed] { *dialog_closed = true; };
            wifi_manager->owner_operation = INSTALLATION;  // its scan is this run's own step
            log("📡 [INSTALLER] Open WLAN Provisioning...");
            HardwareNetworkManager* manager = wifi_manager.get();
            // A dialog that cannot be built counts as closed, so the wait below ends.
            after(0, [this, manager, dialog_closed] {
                try {
                    open_wifi_dialog(*manager);
                } catch (const std::exception& e) {
                    log(std::string("❌ [INSTALLER] The Wi-Fi dialog could not be opened: ") + e.what());
                    *dialog_closed = true;
                }
            });
            log("📡 [INSTALLER] Waiting for Wi-Fi input...");
            tk::wait_until([&] { return wifi_ready || *dialog_closed; });
            if (!wifi_ready)  // the board keeps its own access point; the studio reaches it there
                log("⚠️ [INSTALLER] The Wi-Fi dialog was closed: wlan.json was not written, the board keeps its own "
                    "access point.");
        }
        tk::run_off_gui([&] {
            if (wifi_ready) {  // handed over by the dialog
                const std::string command = raw_repl::wifi_file_command(wifi_ssid, wifi_key);
                log("✍️ DEBUG: send wlan.json Befehl");
                link->write(command);
                log("✍️ DEBUG: Befehl sent");
                pacing.pause(1);
                link->write(raw_repl::RUN);
                log("✍️ DEBUG: RAW REPL confirmed");
                pacing.pause(2);
                if (const auto refusal = wlan_refusal(link->read_available(), command, usb_port))
                    throw std::runtime_error(*refusal);
                log("✅ wlan.json written");
            } else {
                link->write(raw_repl::RUN);
                pacing.pause(1);
            }
            link->write(raw_repl::LEAVE_RAW);
            pacing.pause(2);
        });
        if (repair_mode) wifi_ready = true;
        link.reset();

        reset_and_wait_for_boot(usb_port);
        return true;
    } catch (const std::exception& e) {
        // A board stopped in its raw REPL runs no program: it gets it back before the port closes.
        if (link) tk::run_off_gui([&] { give_board_back(*link, pacing); });
        link.reset();
        upload_failed(raw_repl::mask_secret(e.what(), wifi_key));
        return false;
    }
}

void HardwareInstaller::upload_failed(const std::string& error) {
    if (flash_overlay) {
        try {
            flash_overlay->set_status("Installation failed");
            pump();
            pause(1);
        } catch (const std::exception&) {
        }
        flash_overlay.reset();
    }
    log("❌ [SYSTEM] Serial file upload failed: " + error);
    dialogs::showerror("Upload Error",
                       "The firmware was flashed successfully, but the scripts could not be uploaded:\n\n" + error,
                       host_->window());
}

void HardwareInstaller::finish_installation() {
    success = true;
    log("⚡ Korvelt Setup Complete");
    log("🔄 Restarting Korvelt to synchronize hardware state...");
    overlay_step("done", "Installation completed");
    // The finished panel stays a moment; a later run's overlay is its own.
    finished_overlay_ = std::move(flash_overlay);
    const int moment = static_cast<int>(pacing.bound(1.5).count());
    after(moment, [this] { finished_overlay_.reset(); });
    console::line("!!! RESTART IN PROGRESS !!!");
    after(moment, [this] { restart_application(); });
}

}  // namespace korvelt
