/*
 * Asks the desktop's own tool for the networks in range and turns its output into a list of names.
 * A ToolSpec ties each tool to its setting, arguments, failure label and parser, so run_wifi_scan
 * needs no branch per system: it builds the command, runs it within the limit, then parses the
 * output or notes the failure. The scan methods and the dialog's button meet in scan_with, which
 * prints a failure and passes on whatever names were read. For the button, scan_into does this off
 * the GUI thread and then hands the names to the dialog.
 */
#include "provisioning/wifi_scan.h"

#include <functional>
#include <unordered_set>

#include "controller/hardware_network_manager.h"
#include "tk/off_gui.h"
#include "tk/operation.h"
#include "util/console.h"
#include "util/convert.h"
#include "util/process.h"
#include "util/settings.h"
#include "util/system_name.h"
#include "util/utf8.h"

namespace korvelt {

namespace {

// One row per tool. `setting` may replace `program` alone; the arguments stay, so a replacement
// has to accept the same ones and print what `parse` reads.
struct ToolSpec {
    const char* setting;
    const char* program;
    std::vector<std::string> arguments;
    const char* failure_label;
    WifiScan (*parse)(std::string_view);
};

const ToolSpec& spec(WifiTool tool) {
    static const ToolSpec nmcli{"KORVELT_NMCLI", "nmcli", {"-t", "-f", "SSID", "device", "wifi", "list"},
                                "Linux WLAN Scan Fehler:", parse_nmcli_networks};
    static const ToolSpec netsh{"KORVELT_NETSH", "netsh", {"wlan", "show", "networks"}, "Windows WLAN Scan Fehler:",
                                parse_netsh_networks};
    static const ToolSpec airport{
        "KORVELT_AIRPORT",
        "/System/Library/PrivateFrameworks/Apple80211.framework/Versions/Current/Resources/airport",
        {"-s"},
        "macOS WLAN Scan Fehler:",
        parse_airport_networks};
    switch (tool) {
        case WifiTool::nmcli: return nmcli;
        case WifiTool::netsh: return netsh;
        case WifiTool::airport: break;
    }
    return airport;
}

std::optional<std::string> strict_utf8_failure(std::string_view text) {
    const size_t at = utf8_first_invalid(text);
    if (at == std::string_view::npos) return std::nullopt;
    return "the output is not UTF-8 (byte " + std::to_string(at) + ")";
}

// The names in their first order, each once; the set keeps a long list linear.
class NameList {
public:
    explicit NameList(WifiScan& scan) : scan_(scan) {}
    void add(const std::string& name) {
        // insert().second is true for a name's first appearance only, so a network listed by
        // several access points is kept where it first stood.
        if (!name.empty() && seen_.insert(name).second) scan_.names.push_back(name);
    }

private:
    WifiScan& scan_;
    std::unordered_set<std::string> seen_;
};

// nmcli's terse escapes: "\:" and "\\" stand for ":" and "\".
std::string undo_terse_escapes(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Steps over the backslash so that the next line copies the character behind it: `Cafe\:5`
        // gives `Cafe:5`. Both characters of a pair are used up, so `\\:` gives `\:`. A backslash
        // before any other character, or at the very end, is copied as it is.
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == ':' || text[i + 1] == '\\')) ++i;
        out += text[i];
    }
    return out;
}

}  // namespace

WifiScan parse_nmcli_networks(std::string_view output) {
    WifiScan scan;
    // Stores the failure and tests it in one go, before any line is read: one bad byte means no
    // names at all.
    if ((scan.failure = strict_utf8_failure(output))) return scan;
    NameList names(scan);
    for (std::string_view line : split_lines(output)) names.add(undo_terse_escapes(py_strip(line)));
    return scan;
}

WifiScan parse_netsh_networks(std::string_view output) {
    WifiScan scan;
    NameList names(scan);
    // The lines are views into `text`, so it has to outlive the loop.
    const std::string text = utf8_drop_invalid(output);
    for (std::string_view line : split_lines(text)) {
        const std::string trimmed = py_strip(line);
        // rfind with position 0 matches at the start of the line only, which leaves out "BSSID 1 :
        // ..." lines.
        if (trimmed.rfind("SSID", 0) != 0) continue;
        const size_t colon = trimmed.find(':');
        if (colon == std::string::npos) {
            scan.failure = "an SSID line without ':'";
            return scan;
        }
        // Cutting at the first colon keeps later ones in the name: "SSID 2 : a:b" gives "a:b". A
        // hidden network's empty name is dropped by NameList.
        names.add(py_strip(std::string_view(trimmed).substr(colon + 1)));
    }
    return scan;
}

WifiScan parse_airport_networks(std::string_view output) {
    WifiScan scan;
    if ((scan.failure = strict_utf8_failure(output))) return scan;
    NameList names(scan);
    const std::vector<std::string_view> lines = split_lines(output);
    // Starting at 1 skips the header, and empty output never enters the loop. The cut comes before
    // the trim because the name is right-aligned in its column: trimming first would shift the
    // line and let part of the next column into the 32 characters.
    for (size_t i = 1; i < lines.size(); ++i) names.add(py_strip(utf8_prefix(lines[i], 32)));
    return scan;
}

std::optional<WifiTool> wifi_tool_for(std::string_view system_name) {
    if (system_name == "Linux") return WifiTool::nmcli;
    if (system_name == "Windows") return WifiTool::netsh;
    if (system_name == "Darwin") return WifiTool::airport;
    return std::nullopt;
}

WifiScan run_wifi_scan(WifiTool tool, std::chrono::milliseconds limit) {
    const ToolSpec& s = spec(tool);
    std::vector<std::string> argv{settings::get_or(s.setting, s.program)};
    argv.insert(argv.end(), s.arguments.begin(), s.arguments.end());
    ProcessOptions options;
    options.timeout = limit;
    const ProcessResult run = run_process(argv, options);
    // Printed before the outcome is judged, so the warnings of a tool that ends with status 0 show
    // as well.
    if (!run.err.empty()) console::error_line(run.err.back() == '\n' ? run.err.substr(0, run.err.size() - 1) : run.err);
    WifiScan failed;
    // The order matters: a timeout has a meaning only for a tool that started, and an exit status
    // only for one that ended by itself.
    if (!run.started) {
        failed.failure = run.error;
    } else if (run.timed_out) {
        failed.failure = "no answer within " + std::to_string(limit.count()) + " ms; the tool was stopped";
    } else if (run.exit_code != 0) {
        failed.failure = "exit status " + std::to_string(run.exit_code);
    } else {
        return s.parse(run.out);
    }
    return failed;
}

std::string wifi_scan_failure_label(WifiTool tool) { return spec(tool).failure_label; }

std::string names_for_line(const std::vector<std::string>& names) {
    std::string out = "[";
    // The separator brings the opening quote along, so no comma stands before the first name; an
    // empty list gives [].
    for (size_t i = 0; i < names.size(); ++i) out += (i ? ", '" : "'") + names[i] + "'";
    return out + "]";
}

namespace {

std::vector<std::string> scan_with(WifiTool tool, std::chrono::milliseconds limit) {
    WifiScan scan = run_wifi_scan(tool, limit);
    // The failure ends here as a console line. Callers get names only and cannot tell a failed
    // scan from one that found nothing.
    if (scan.failure) console::line(wifi_scan_failure_label(tool) + " " + *scan.failure);
    // A member of a local is not moved on return by itself; without std::move the list would be
    // copied.
    return std::move(scan.names);
}

// Takes the limit alone and no manager, so scan_into can run it on another thread while the
// manager may go away. A system without a known tool gives an empty list and no failure line.
std::vector<std::string> scan_with_system_tool(std::chrono::milliseconds limit) {
    const std::optional<WifiTool> tool = wifi_tool_for(system_name());
    return tool ? scan_with(*tool, limit) : std::vector<std::string>{};
}

}  // namespace

std::vector<std::string> HardwareNetworkManager::scan_wifi_linux() const {
    return scan_with(WifiTool::nmcli, wifi_scan_timeout);
}
std::vector<std::string> HardwareNetworkManager::scan_wifi_windows() const {
    return scan_with(WifiTool::netsh, wifi_scan_timeout);
}
std::vector<std::string> HardwareNetworkManager::scan_wifi_macos() const {
    return scan_with(WifiTool::airport, wifi_scan_timeout);
}

std::vector<std::string> HardwareNetworkManager::scan_wifi_networks() const {
    return scan_with_system_tool(wifi_scan_timeout);
}

void HardwareNetworkManager::refresh_wifi_list() {
    if (std::shared_ptr<WifiDialog> dialog = latest_dialog()) scan_into(std::move(dialog));
}

void HardwareNetworkManager::scan_into(std::weak_ptr<WifiDialog> dialog) {
    // `run` stays in scope until the method ends, across the wait for the tool: events handled
    // meanwhile can bring another press of the button, which then gets the refusal line instead of
    // a second scan.
    const std::optional<tk::Operation> run = tk::begin_operation(WIFI_SCAN, owner_operation);
    if (!run) {
        app_.log_message(tk::refusal_line(WIFI_SCAN, ALREADY_SCANNING), "warn");
        return;
    }
    console::line("🔥 WLAN SCAN BUTTON gedrückt");
    // The window's events go on while the scan runs, and may end the manager: from here on
    // only the dialog is used, and through it the manager while that stands.
    const std::vector<std::string> names =
        tk::run_off_gui([limit = wifi_scan_timeout] { return scan_with_system_tool(limit); });
    console::line("📡 Gefundene Netzwerke: " + names_for_line(names));
    // A failed scan without names ends here too, after its own line, and the dialog's list stays
    // as it was.
    if (names.empty()) {
        console::line("⚠️ Keine WLAN Netzwerke gefunden");
        return;
    }
    show_found_networks(dialog, names);
}

}  // namespace korvelt
