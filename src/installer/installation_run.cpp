// The installation on one port, from the overlay to the written firmware; the board files
// follow in installer/board_upload.cpp.

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include "dialogs/messagebox.h"
#include "installer/flash_command.h"
#include "installer/flash_overlay.h"
#include "installer/hardware_installer.h"
#include "tk/events.h"
#include "tk/off_gui.h"
#include "tk/operation.h"
#include "util/ascii.h"
#include "util/convert.h"
#include "util/process.h"

namespace korvelt {

namespace fs = std::filesystem;

namespace {

// Ends with the scope: the overlay, the port's claim and the operation, in that order.
class RunScope {
public:
    // The overlay is held by reference because the installer's pointer is still to be filled when
    // the scope is made; the destructor then sees whatever it holds at the end.
    RunScope(tk::Operation operation, serial::PortClaim claim, std::unique_ptr<FlashOverlay>& overlay)
        : operation_(std::move(operation)), claim_(std::move(claim)), overlay_(overlay) {}
    ~RunScope() { overlay_.reset(); }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

private:
    // Members are destroyed in reverse order of declaration, after the destructor's body has
    // dropped the overlay. claim_ therefore goes before operation_, and no new operation can begin
    // while this run still holds the port. Keep the two in this order.
    tk::Operation operation_;
    serial::PortClaim claim_;
    std::unique_ptr<FlashOverlay>& overlay_;
};

// An identification on the port ends within seconds; anything holding it longer is not
// waited for.
constexpr auto PORT_WAIT_LIMIT = std::chrono::seconds(30);

std::string confidence_text(const Json& value) {
    // Two decimals, so 0.9 becomes "0.90". A number sent as text throws, and analyse_board() then
    // logs the error in place of the confidence and mapping lines.
    if (!value.is_number()) throw std::runtime_error("the confidence is no number");
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", value.get<double>());
    return buffer;
}

// Only an image the firmware manager put into its cache (or a chip's folder in it) is
// written to the board.
void require_cached_image(const fs::path& image, const fs::path& cache) {
    std::error_code ec;
    // Resolves symbolic links and ".." first, so the folders compared are the real ones. With the
    // cache at "/c", "/c/a.bin" and "/c/esp32/a.bin" pass, while "/c/x/y/a.bin" does not.
    const fs::path file = fs::weakly_canonical(image, ec);
    const fs::path folder = fs::weakly_canonical(cache, ec);
    const bool inside = !ec && (file.parent_path() == folder || file.parent_path().parent_path() == folder);
    // On an error file_size returns the largest possible value and not 0, so the closing test of
    // ec is what catches it.
    if (!inside || !fs::is_regular_file(file, ec) || fs::file_size(file, ec) == 0 || ec)
        throw std::runtime_error("the firmware image " + image.string() +
                                 " is not a non-empty file in the firmware cache; nothing was written");
}

}  // namespace

// Tries once without waiting, and only when the port is held says so and polls every 10 ms off the
// GUI thread, so the window keeps answering.
std::optional<serial::PortClaim> HardwareInstaller::claim_installation_port(const std::string& usb_port) const {
    if (auto claim = serial::claim_port(usb_port, "the installation")) return claim;
    // The holder may let go between the failed claim and this question, in which case there is no
    // name to give.
    const std::string user = serial::port_user(usb_port).value_or("another user");
    log("⏳ [USB] Waiting for " + user + " on " + usb_port + " to end...");
    std::optional<serial::PortClaim> claim = tk::run_off_gui([&] {
        const auto until = std::chrono::steady_clock::now() + PORT_WAIT_LIMIT;
        for (;;) {
            std::optional<serial::PortClaim> taken = serial::claim_port(usb_port, "the installation");
            // The deadline is tested after the attempt, so a port that becomes free during the
            // last sleep is still taken.
            if (taken || std::chrono::steady_clock::now() >= until) return taken;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    if (!claim) log("❌ [USB] " + usb_port + " stays in use by " + user + "; the installation was not started.");
    return claim;
}

void HardwareInstaller::execute_installation(const std::string& usb_port) {
    if (!host_) throw std::logic_error("an installation needs the main window");
    // Taken before the port, because waiting for the port lets window events run and a second
    // start could arrive then; it finds the operation busy and is refused. If the port stays in
    // use, the return below ends the operation too.
    std::optional<tk::Operation> operation = tk::begin_operation(INSTALLATION);
    if (!operation) {
        log(tk::refusal_line(INSTALLATION, ALREADY_INSTALLING));
        return;
    }
    std::optional<serial::PortClaim> claim = claim_installation_port(usb_port);
    if (!claim) return;
    // Made before the overlay, so every way out from here, an exception included, removes the
    // panel and gives back the port and the operation.
    RunScope scope(std::move(*operation), std::move(*claim), flash_overlay);

    flash_overlay = std::make_unique<FlashOverlay>(host_->window());
    flash_overlay->phase("init");
    pump();

    // flash_firmware() reads the port from this member. The Wi-Fi values and flags are cleared so
    // that nothing from an earlier run on this installer counts as this run's answer.
    port = usb_port;
    wifi_ssid.clear();
    wifi_key.clear();
    wifi_ready = false;
    success = false;
    selected_port = usb_port;
    hardware_detector.emplace(logger(), pacing);

    flash_overlay->phase("detect");
    log("🔌 [INSTALLER] Analysiere Verbindung auf " + usb_port + "...");
    flash_overlay->phase("detect");
    pump();
    const std::optional<ChipRecord> hardware = tk::run_off_gui([&] { return hardware_detector->detect(usb_port); });
    if (!hardware) {
        log("❌ [INSTALLER] Keine kompatible Hardware auf " + usb_port + " erkannt.");
        flash_overlay->set_status("Hardware detection failed");
        flash_overlay->set_progress(0);
        pump();
        // close() only hides the panel, which keeps it out of the way of the message box; the
        // scope destroys it after the box is answered.
        flash_overlay->close();
        dialogs::showerror("Connection Error", "No supported ESP controller was detected on " + usb_port + ".");
        return;
    }
    const std::string chip_type = hardware->chip;
    log("🔍 [HARDWARE] Controller: " + hardware->name);
    log("🔍 [HARDWARE] MCU-ID: " + chip_type);

    // The analysis only informs: it returns nothing and logs its own errors, so the run goes on to
    // the firmware either way. The two steps after it decide whether the run continues.
    analyse_board(usb_port);
    if (!flash_firmware(chip_type)) return;
    if (upload_board_files()) finish_installation();
}

void HardwareInstaller::analyse_board(const std::string& usb_port) {
    log("🧠 [HW-ANALYZER] Starte Hardware-Analyse...");
    try {
        std::unique_ptr<BoardAnalyzer> analyzer = make_analyzer();
        const Json analysis = tk::run_off_gui([&] { return analyzer->analyze(usb_port); });
        log("🧠 [HW-ANALYZER] Analyse abgeschlossen.");
        Json controller_info = Json::object();
        // A report without "controller" leaves the object empty, and the lines below show their
        // defaults: UNKNOWN, 0.00 and {}. A "controller" that is there but is no object is an
        // error.
        if (analysis.is_object() && analysis.contains("controller")) controller_info = analysis["controller"];
        if (!controller_info.is_object()) throw std::runtime_error("the report's \"controller\" is no object");
        const auto text_or = [&](const char* key, const char* fallback) -> std::string {
            const auto it = controller_info.find(key);
            if (it == controller_info.end()) return fallback;
            // A string is returned bare, since dump() would put quotes around it; other values
            // appear as JSON, for example 3 or null.
            return it->is_string() ? it->get<std::string>() : it->dump();
        };
        const auto confidence = controller_info.find("confidence");
        const auto mapping = controller_info.find("mapping");
        log("🧠 [HW-ANALYZER] Controller Match: " + text_or("status", "UNKNOWN"));
        log("🧠 [HW-ANALYZER] Controller: " + text_or("display_name", "UNKNOWN"));
        log("🧠 [HW-ANALYZER] Confidence: " +
            (confidence == controller_info.end() ? std::string("0.00") : confidence_text(*confidence)));
        log("🧠 [HW-ANALYZER] Mapping: " + (mapping == controller_info.end() ? std::string("{}") : mapping->dump()));
    } catch (const std::exception& e) {
        log(std::string("❌ [HW-ANALYZER] Fehler: ") + e.what());
    }
}

// Works through catalogue entry, user's choice, download and flash. A step that yields nothing
// logs it, hides the panel and returns false, and the caller then stops without a further message.
bool HardwareInstaller::flash_firmware(const std::string& chip_type) {
    log("📡 [CLOUD] Frage Firmware-Schnittstelle für MCU '" + chip_type + "' an...");
    flash_overlay->phase("firmware");
    // The same source serves the whole method: its cache folder is what the downloaded image is
    // checked against before flashing. Exceptions from the source's calls up to the download are
    // not caught here; they leave through execute_installation(), whose scope cleans up.
    std::unique_ptr<FirmwareSource> source = make_firmware_source(base_dir, logger(), host_->window());
    const std::optional<Json> controller = source->get_online_firmware(chip_type);
    if (!controller || !truthy(*controller)) {
        log("❌ [INSTALLER] No firmware database entry for " + chip_type);
        flash_overlay->close();
        return false;
    }
    log("✅ [INSTALLER] Firmware database loaded for " + chip_type);

    flash_overlay->phase("select_firmware");
    const std::optional<Json> selected_fw = source->open_firmware_selector(*controller);
    if (!selected_fw || !truthy(*selected_fw)) {
        log("❌ [INSTALLER] No firmware selected.");
        flash_overlay->close();
        return false;
    }

    flash_overlay->phase("download");
    const std::optional<fs::path> firmware_cache_path = source->download_firmware(*selected_fw, chip_type);
    if (!firmware_cache_path || firmware_cache_path->empty()) {
        log("[INSTALLER] No firmware selected.");
        flash_overlay->close();
        return false;
    }
    flash_overlay->phase("download");
    pump();

    try {
        // The chip name is trimmed and lower-cased once, so the address lookup and the esptool
        // command use the same spelling.
        const std::string flash_chip = ascii_lower(py_strip(chip_type));
        const std::string image_name = firmware_cache_path->filename().string();
        log("🧩 [FLASH] Detected MCU: " + flash_chip);
        log("🧩 [FLASH] Firmware: " + image_name);

        std::optional<std::string> from_catalogue;
        // A catalogue that cannot be read does not end the run: from_catalogue stays empty, and
        // image_flash_address() has to settle the address from the chip name.
        try {
            from_catalogue = flash_address_from_catalogue(local_firmware_catalogue(base_dir), flash_chip, image_name);
        } catch (const std::exception& e) {
            log(std::string("⚠️ [FLASH] Flash-Adresse konnte nicht aus DB gelesen werden: ") + e.what());
        }
        const std::string flash_address = image_flash_address(from_catalogue, flash_chip);
        log("📍 [FLASH] Flash-Adresse aus DB: " + flash_address);
        // Must stay ahead of run_process(): it throws for an unsuitable image, and the catch below
        // ends the run before esptool has touched the board.
        require_cached_image(*firmware_cache_path, source->cache_folder());

        const EsptoolLaunch launch = esptool_launch();
        if (launch.standalone)
            log("🧩 [FLASH] AppImage mode: using bundled esptool");
        else
            log("🧩 [FLASH] Module mode: " + command_text(launch.words));
        const std::vector<std::string> cmd_flash =
            flash_command(launch, flash_chip, port, flash_address, firmware_cache_path->string());
        log("🛠 [FLASH] Command: " + command_text(cmd_flash));
        flash_overlay->phase("flash");
        pump();
        log("🐧 [FLASH] Linux installer backend");

        ProcessOptions options;
        options.timeout = pacing.bound(FLASH_LIMIT_SECONDS);
        // The lambda may capture locals by reference because this call returns only once the
        // process result is there.
        const ProcessResult result = tk::run_off_gui([&] { return run_process(cmd_flash, options); });
        // Tested first, because without a started process there is no exit code to judge; the
        // reason goes to the log through the catch below.
        if (!result.started) throw std::runtime_error(result.error);
        if (result.timed_out || result.exit_code != 0) {
            // A hung esptool is stopped, so the studio does not wait for it forever.
            const std::string why =
                result.timed_out ? "esptool did not finish within 1200 s and was stopped\n" + result.err : result.err;
            log("❌ [FLASH] Error:\n" + why);
            flash_overlay->set_status("Firmware flash failed");
            flash_overlay->close();
            return false;
        }
        log("✅ [FLASH] MicroPython Firmware written successfully");
        flash_overlay->phase("upload");
        pump();
        // The upload follows as soon as this method returns true, so this pause is the only gap
        // between the end of the flash and the next access to the board.
        pause(5);
    } catch (const std::exception& e) {
        log(std::string("❌ [FLASH] Critical Error: ") + e.what());
        if (flash_overlay) flash_overlay->close();
        return false;
    }
    return true;
}

}  // namespace korvelt
