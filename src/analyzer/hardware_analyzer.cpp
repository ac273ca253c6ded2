/*
 * Runs the board probes one after another and assembles their results into one JSON report. Some
 * steps feed later ones: the partition table tells the firmware check where to read, the chip name
 * decides the PWM capability, and chip facts and USB identity together select the controller
 * profile. That profile's channel mapping is then compared with the pins WLED reports. The
 * profiles are loaded at construction and shared by later analyses, and their path also decides
 * where the report goes.
 */
#include "analyzer/hardware_analyzer.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "analyzer/analysis_report.h"
#include "analyzer/chip_identification.h"
#include "analyzer/controller_profiles.h"
#include "analyzer/firmware_markers.h"
#include "analyzer/flash_reading.h"
#include "analyzer/port_facts.h"
#include "analyzer/pwm_capability.h"
#include "util/convert.h"
#include "util/settings.h"

namespace korvelt {

namespace fs = std::filesystem;
using namespace analyzer;

namespace {

// Only "~" alone or "~/..." is expanded: with HOME=/home/a, "~/p.json" becomes "/home/a/p.json". A
// form such as "~name/p.json", or a "~" without HOME set, is kept literally. A given path is not
// checked for existence here, and the usual folders are not searched in its place.
std::optional<fs::path> given_profile_path(const std::optional<std::string>& text) {
    if (!text || text->empty()) return find_profiles();
    if (text->rfind("~", 0) == 0 && (text->size() == 1 || (*text)[1] == '/')) {
        if (const char* home = std::getenv("HOME")) return fs::path(home + text->substr(1));
    }
    return fs::path(*text);
}

// The board's own address on the access point WLED opens; an empty setting sends nothing.
std::string wled_probe_host() { return settings::get_raw("KORVELT_WLED_PROBE_HOST").value_or("4.3.2.1"); }

}  // namespace

std::optional<double> parse_timeout(std::string_view text) {
    const std::string trimmed = py_strip(text);
    // strtod would also take hexadecimal numbers and the "nan(...)" form, so their characters are
    // refused first; otherwise "0x10" would read as 16.
    if (trimmed.empty() || trimmed.find_first_of("xX(_") != std::string::npos) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(trimmed.c_str(), &end);
    // The number must use up the whole text: "5s" stops at the "s" and gives nothing.
    if (end != trimmed.c_str() + trimmed.size()) return std::nullopt;
    return value;
}

HardwareAnalyzer::HardwareAnalyzer(double timeout, const std::optional<std::string>& profile_path)
    : timeout_(std::isnan(timeout) ? 3.0 : std::max(3.0, timeout)), profile_path_(given_profile_path(profile_path)) {
    // Runs in the body because it needs `profile_path_`, which the initializers above have just
    // set.
    load_profiles();
}

// The text is converted while the arguments of the other constructor are worked out, so an
// unreadable one throws before any profile is looked for or loaded.
HardwareAnalyzer::HardwareAnalyzer(std::string_view timeout, const std::optional<std::string>& profile_path)
    : HardwareAnalyzer(
          [&] {
              const auto value = parse_timeout(timeout);
              if (!value) throw std::invalid_argument("could not convert string to float: '" + std::string(timeout) + "'");
              return *value;
          }(),
          profile_path) {}

void HardwareAnalyzer::load_profiles() {
    if (!profile_path_) return;
    // The qualified name reaches the free function, which the member of the same name hides here.
    // `profiles_` is assigned only on success, so a failed reload keeps the earlier document.
    if (auto document = analyzer::load_profiles(*profile_path_)) profiles_ = std::move(document);
}

CompletedProcess HardwareAnalyzer::run(const std::vector<std::string>& command, std::optional<double> timeout) const {
    return run_command(command, timeout.value_or(timeout_));
}

ControllerResult HardwareAnalyzer::match_controller(const ParsedFacts& parsed, const PortEntry& usb) const {
    return analyzer::match_controller(profiles_, parsed, usb);
}

Json HardwareAnalyzer::analyze(const std::string& port) {
    const auto start = std::chrono::steady_clock::now();
    log("🧠 [HW-ANALYZER] Starte read-only Analyse auf " + port);

    // The USB facts and the port's holder are gathered before esptool is started on the port, so
    // esptool itself does not show up as the holder.
    const PortEntry usb = get_port_info(port);
    const serial::PortUsage usage = get_port_usage(port);
    const Identification esptool = analyze_esptool(port, timeout_);
    const std::vector<PartitionEntry> partitions = read_partition_table(port, timeout_);
    // The callback captures by reference, which holds because detect_firmware calls it before
    // returning and does not store it. Without an "app0" entry it is not called and no second
    // flash read takes place.
    const FirmwareDetection firmware =
        detect_firmware(partitions, [&](std::uint64_t offset, std::uint64_t size) {
            return read_flash_region(port, offset, size, timeout_);
        });
    // Up to five tries per document with a pause of one second between them; `sleep` is the member
    // that tests can replace.
    const WledResult wled = analyze_wled(wled_probe_host(), 5, 1.0, sleep);
    const PwmCapability pwm = analyze_pwm(esptool.parsed.chip_name);
    const Json controller = match_controller(esptool.parsed, usb).to_json();

    const Json detected_mapping = wled_pin_mapping(wled);
    // `controller` is const, so this lookup cannot add a missing key: to_json must supply
    // "mapping" even when no profile matched, as null.
    const Json channels = channel_mapping(controller["mapping"], detected_mapping);
    const Json comparison = compare_mappings(controller["mapping"], detected_mapping);

    Json partition_list = Json::array();
    for (const PartitionEntry& p : partitions) partition_list.push_back(p.to_json());
    Json report = Json{{"schema_version", 2},
                       {"timestamp", report_timestamp(std::time(nullptr))},
                       {"read_only", true},
                       {"usb", usb.to_json()},
                       {"port_usage", port_usage_json(usage)},
                       {"esptool", esptool.to_json()},
                       {"partitions", partition_list},
                       {"firmware", firmware.to_json()},
                       {"wled", wled.to_json()},
                       {"capabilities", Json{{"pwm", pwm.to_json()}}},
                       {"controller", controller},
                       {"channel_mapping", channels},
                       {"mapping_comparison", comparison},
                       {"channel_test", Json{{"status", "not_available"},
                                             {"mode", "disabled"},
                                             {"reason", "Channel test not executed"}}},
                       {"hardware_profile", wled.hardware_profile},
                       {"profiles", Json{{"loaded", profiles_loaded()},
                                         {"path", profile_path_ ? Json(profile_path_->string()) : Json(nullptr)}}}};
    // Added last so that the time covers the probes and the building of the report, though not the
    // writing of it.
    report["duration_ms"] =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();

    // The folder of the profiles file is used even when loading that file failed. A bare file name
    // has an empty parent path, which puts the report in the working folder.
    const fs::path report_path =
        profile_path_ ? profile_path_->parent_path() / "hardware_analysis.json" : fs::path("hardware_analysis.json");
    write_report(report_path, report);
    log(std::string("✅ [HW-ANALYZER] Analyse abgeschlossen: pwm5=") +
        py_bool(report["capabilities"]["pwm"]["supports_at_least_5_channels"].get<bool>()) +
        ", controller=" + controller["status"].get<std::string>() +
        ", mapping=" + channels["status"].get<std::string>());
    return report;
}

}  // namespace korvelt
