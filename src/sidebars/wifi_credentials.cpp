/*
 * Folds the Wi-Fi box in and out and passes its entries to a worker that writes them to the board
 * over USB. provision_wifi_to_hardware checks the name, sets the status ring to "SAVING" and
 * starts run_async_usb_injection, which reports back through the LinkReporter alone. Whichever way
 * the run goes, the ring has to return to "READY".
 */
#include "sidebars/wifi_credentials.h"

#include <exception>

#include "controller/hardware_network_manager.h"
#include "i18n/translations.h"
#include "installer/hardware_installer.h"
#include "sidebars/mode_sidebar.h"
#include "util/console.h"
#include "util/convert.h"
#include "util/paths.h"
#include "util/worker.h"

namespace korvelt {

void run_async_usb_injection(LinkReporter& reporter, const std::filesystem::path& base_dir, const std::string& port,
                             const std::string& ssid, const std::string& password,
                             const std::optional<Pacing>& pacing) {
    try {
        console::line("[WLAN-USB] installer for the studio window");
        console::line("[WLAN-USB] program folder: " + base_dir.string());
        HardwareInstaller installer(base_dir);
        // Must come before the injection, which runs at whatever pace the installer holds by then.
        if (pacing) installer.pacing = *pacing;
        installer.inject_wlan_via_usb(port, ssid, password);
    } catch (const std::exception& e) {
        reporter.log(std::string("❌ Brücken-Fehler bei WLAN-Injektion: ") + e.what(), "err");
    }
    // Placed after the catch block so that success and a logged failure both reach it and end the
    // "SAVING" state.
    reporter.ring_ready();
}

void ModernModeSidebar::toggle_wifi_fields_view() {
    const auto caption = [this](const TextKey& key) {
        return translated_text(app_paths().translations_path, app.current_lang(), key);
    };
    // wifi_view_open mirrors whether the box is in the grid, so each branch changes the grid, the
    // button and the flag together. The captions are looked up at each press and so follow the
    // current language.
    if (wifi_view_open) {
        wifi_config_frame.grid_forget();
        btn_toggle_wifi_view.configure({{"text", caption(keys::BTN_WIFI_CONFIG)},
                                        {"fg_color", "#2E2E50"},
                                        {"text_color", "#3399FF"}});
        wifi_view_open = false;
    } else {
        // Over the address block's cell while open.
        wifi_config_frame.grid({{"row", 4}, {"column", 0}, {"sticky", "ew"}, {"padx", 15}, {"pady", {2, 6}}});
        btn_toggle_wifi_view.configure({{"text", caption(keys::BTN_CLOSE_WIFI)},
                                        {"fg_color", "#3A3A60"},
                                        {"text_color", "#FFBB22"}});
        wifi_view_open = true;
    }
}

void ModernModeSidebar::provision_wifi_to_hardware() {
    // Stripping comes before the check, so a name made only of blanks counts as empty.
    const std::string ssid = py_strip(wifi_ssid_entry.get());
    const std::string password = py_strip(wifi_pass_entry.get());
    if (ssid.empty()) {
        if (app.current_lang() == "en")
            app.show_warning("Missing Input", "Please enter a valid WLAN name (SSID).");
        else
            app.show_warning("Eingabe fehlt", "Please enter a valid Wi-Fi SSID.");
        return;
    }
    app.update_ring("SAVING", true);
    app.log_message("🚀 [USB] Sending '" + ssid + "' to the USB configuration pipeline...", "info");
    if (hardware_network) {
        // The worker outlives this call, so it captures copies and the reporter instead of `this`
        // or references to locals.
        start_worker("Wi-Fi injection", [reporter = hardware_network->reporter(), base = app.base_dir(), ssid, password] {
            run_async_usb_injection(*reporter, base, DEFAULT_INJECTION_PORT, ssid, password);
        });
        return;
    }
    app.log_message("❌ System-Fehler: hardware_network Schnittstelle nicht initialisiert.", "err");
    // No worker was started on this path, so the ring is reset here.
    app.update_ring("READY", false);
}

}  // namespace korvelt
