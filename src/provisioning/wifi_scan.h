#pragma once
// The Wi-Fi networks the desktop itself sees, read from the output of the system's own
// tool: nmcli on Linux, netsh on Windows, airport on macOS. Each tool's program comes from
// a setting (KORVELT_NMCLI, KORVELT_NETSH, KORVELT_AIRPORT). The parsers are pure.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvelt {

// Names in the order the output first gives them, none empty, none twice (compared
// exactly). A failure ends the reading: the names before it stay.
struct WifiScan {
    std::vector<std::string> names;
    std::optional<std::string> failure;  // what went wrong, for the scan's one line
};

// `nmcli -t -f SSID device wifi list`: every line is a name, trimmed. The output must be
// UTF-8. nmcli's terse form writes ":" and "\" of a name as "\:" and "\\"; they are undone.
WifiScan parse_nmcli_networks(std::string_view output);
// `netsh wlan show networks`: a line that, trimmed, starts with "SSID" names the network
// after its first ":"; such a line without ":" is a failure. Bytes that are not UTF-8 are
// dropped.
WifiScan parse_netsh_networks(std::string_view output);
// `airport -s`: after the header line, each line's first 32 characters, trimmed. UTF-8.
WifiScan parse_airport_networks(std::string_view output);

enum class WifiTool { nmcli, netsh, airport };

// The tool of a system as it names itself ("Linux", "Windows", "Darwin"); none elsewhere.
std::optional<WifiTool> wifi_tool_for(std::string_view system_name);

// Runs the tool (never through a shell) and parses what it printed. The tool's own error
// text goes to standard error. A tool that cannot start, fails, or runs past `limit` (it is
// then killed) gives no names and the failure.
WifiScan run_wifi_scan(WifiTool tool, std::chrono::milliseconds limit);

// "Linux WLAN Scan Fehler:" and its kin: how the scan's failure line starts.
std::string wifi_scan_failure_label(WifiTool tool);

// ['a', 'b']: a list of names for a diagnostic line.
std::string names_for_line(const std::vector<std::string>& names);

}  // namespace korvelt
