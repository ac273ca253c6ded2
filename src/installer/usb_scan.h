#pragma once
// The serial ports a board can be installed on, with their USB identity and whether another
// process holds them, and the text of each port's row in the port selector.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "installer/installer_log.h"
#include "installer/port_usage.h"
#include "serial/serial_ports.h"

namespace korvelt {

// The vendors of the ESP32 chips with USB of their own and of the two bridge families.
inline constexpr std::array<std::pair<int, std::string_view>, 3> VALID_VENDORS{{
    {0x303A, "Espressif"},
    {0x10C4, "Silicon Labs"},
    {0x1A86, "QinHeng Electronics"},
}};

// The VALID_VENDORS name of a USB vendor id; none for another vendor or no id.
std::optional<std::string_view> valid_vendor(std::optional<int> vid);

// Words in a port's description that mark it as a board's bridge.
inline constexpr std::array<std::string_view, 4> SUPPORTED_DESCRIPTION_WORDS{"espressif", "cp210", "ch340", "ch341"};

struct PortRecord {
    std::string device;
    std::string name;  // the description, or "USB Serial Device"
    std::optional<int> vid, pid;
    std::string vendor;  // VALID_VENDORS name, else the manufacturer, else "Unknown"
    std::string manufacturer;
    std::string product;  // the description ("" for none or "n/a")
    std::string serial;
    std::string hwid;
    std::string location;
    std::string stable_id;  // "303A:1001:<serial or hwid>"
    bool busy = false;
    std::optional<std::string> busy_process, busy_pid, busy_user;
};

// "VVVV:PPPP:" (a missing or zero id as 0000) and the serial number, else the hardware id.
std::string stable_id(std::optional<int> vid, std::optional<int> pid, const std::string& serial,
                      const std::string& hwid);

using PortLister = std::function<std::vector<serial::PortInfo>()>;
using UsageCheck = std::function<PortUsage(const std::string& device)>;

// On Linux only ports of a listed vendor or with a description word, and named like a USB
// serial device, are kept; elsewhere every port. An error ends the scan with one log line and
// the records made so far.
std::vector<PortRecord> scan_usb_devices(const PortLister& list, std::string_view system_name,
                                         const UsageCheck& usage, const InstallerLog& log);

// The ttyACM or ttyUSB port other than `gone` with the USB serial number `serial_number`
// (not empty): where a board that left the bus on its reset came back.
std::optional<std::string> port_with_serial(const std::vector<serial::PortInfo>& ports,
                                            const std::string& serial_number, const std::string& gone);

// "VVVV:PPPP", or "Unknown" when either id is missing.
std::string usb_id_text(std::optional<int> vid, std::optional<int> pid);

// The row of a port in the selector: vendor, product, port, USB id and status on five lines
// (six when a busy port names its process).
std::string port_row_text(const PortRecord& record);

// The record a row was made from: the first whose device is the path the row shows after
// "USB-Port: " (so ttyUSB1's row never finds ttyUSB10); null when none.
const PortRecord* row_device(const std::vector<PortRecord>& devices, const std::string& row_text);

}  // namespace korvelt
