/*
 * Asks esptool which chip answers on a port and turns its text into a ChipRecord. detect() builds
 * the command, runs it under a time limit, and then searches standard output and standard error
 * together for the chip and the MAC address. The checks run from the outside in: did the process
 * start, did it finish in time, did it exit with 0, does the text name a known chip. The first one
 * that fails is logged and gives an empty result.
 */
#include "installer/hardware_detector.h"

#include <array>

#include "firmware/esptool_launch.h"
#include "util/ascii.h"
#include "util/process.h"
#include "util/regex.h"

namespace korvelt {

namespace {

// The words are searched for in lower-cased text, so an entry with a capital letter would never
// match.
struct ChipRow {
    std::vector<std::string_view> words;
    ChipKind kind;
};

// In the order of matching: the specific variants before the plain "esp32".
const std::array<ChipRow, 7>& chip_table() {
    // "esp32-c3" also contains "esp32", so with the plain row first every variant would be
    // reported as ESP32. The last two rows share the chip "esp32" and differ only in the name
    // shown.
    static const std::array<ChipRow, 7> table{{
        {{"esp32-c3", "esp32c3"}, {"esp32c3", "ESP32-C3"}},
        {{"esp32-c5", "esp32c5"}, {"esp32c5", "ESP32-C5"}},
        {{"esp32-s3", "esp32s3"}, {"esp32s3", "ESP32-S3"}},
        {{"esp32-s2", "esp32s2"}, {"esp32s2", "ESP32-S2"}},
        {{"esp32-h2", "esp32h2"}, {"esp32h2", "ESP32-H2"}},
        {{"esp32-d0wd"}, {"esp32", "ESP32-D0WD"}},
        {{"esp32"}, {"esp32", "ESP32"}},
    }};
    return table;
}

}  // namespace

std::optional<ChipKind> normalize_chip(std::string_view output) {
    const std::string lower = ascii_lower(output);
    for (const ChipRow& row : chip_table())
        for (std::string_view word : row.words)
            if (lower.find(word) != std::string::npos) return row.kind;
    return std::nullopt;
}

std::optional<std::string> extract_mac(std::string_view output) {
    // The pattern takes exactly six pairs in either case: "MAC: 24:0a:c4:12:ab:cd" gives
    // "24:0A:C4:12:AB:CD", and a longer address is cut after its sixth pair.
    auto mac = regex_first_group(R"(MAC:\s*([0-9A-Fa-f]{2}(?::[0-9A-Fa-f]{2}){5}))", output);
    if (mac) *mac = ascii_upper(*mac);
    return mac;
}

HardwareDetector::HardwareDetector(InstallerLog logger, Pacing pacing)
    : logger_(std::move(logger)), pacing_(pacing) {}

void HardwareDetector::log(const std::string& message) const {
    // The logger may be empty, as it is by default, and calling an empty std::function would
    // throw.
    if (logger_) logger_(message);
}

std::vector<std::string> HardwareDetector::get_esptool_command(const std::string& port) const {
    const EsptoolLaunch launch = esptool_launch();
    if (launch.standalone)
        log("🧩 [ESPSCAN] AppImage-Modus: benutze eingebettetes esptool");
    else
        log("🧩 [ESPSCAN] Modul-Modus: " + command_text(launch.words));
    return esptool_command(launch, {"--port", port, "chip-id"});
}

std::optional<ChipRecord> HardwareDetector::detect(const std::string& port) const {
    log("🔌 [ESPSCAN] Analysiere Verbindung auf " + port + "...");
    const std::vector<std::string> command = get_esptool_command(port);
    log("🛠 [ESPSCAN] Command: " + command_text(command));

    ProcessOptions options;
    options.timeout = pacing_.bound(CHIP_ID_LIMIT_SECONDS);
    const ProcessResult result = run_process(command, options);
    if (!result.started) {
        log("❌ [ESPSCAN] Kritischer Fehler bei Hardware-Erkennung: " + result.error);
        return std::nullopt;
    }
    // A hung esptool is stopped rather than left to hold the port and its caller.
    if (result.timed_out) {
        log("❌ [ESPSCAN] Kritischer Fehler bei Hardware-Erkennung: esptool did not answer within 30 s and was stopped");
        return std::nullopt;
    }
    if (result.exit_code != 0) {
        log("❌ [ESPSCAN] Hardware-Abfrage fehlgeschlagen! Code: " + std::to_string(result.exit_code));
        if (!result.out.empty()) log("📤 [ESPSCAN] stdout:\n" + result.out);
        if (!result.err.empty()) log("📥 [ESPSCAN] stderr:\n" + result.err);
        return std::nullopt;
    }

    const std::string output = result.out + "\n" + result.err;
    log("📝 [ESPSCAN] Erkennungs-Output:\n" + output);
    const auto kind = normalize_chip(output);
    if (!kind) {
        log("❌ [ESPSCAN] Unbekannter ESP-Chip.");
        return std::nullopt;
    }
    // A missing MAC address is no failure; the record then simply carries none.
    ChipRecord record{kind->chip, kind->name, extract_mac(output), port, output};
    log("✅ [HARDWARE] " + record.name + " erfolgreich erkannt");
    return record;
}

}  // namespace korvelt
