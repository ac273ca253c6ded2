/*
 * Turns the port lister's entries into records, filters them on Linux, asks the usage check about
 * each one kept, and formats a record as selector text. That text is also the way back: row_device
 * reads the device path out of a row and looks it up among the records, so the port line written
 * by port_row_text and the marker in row_device must change together. Nothing is kept between
 * calls; the lister, usage check and log come from the caller.
 */
#include "installer/usb_scan.h"

#include <exception>

#include "util/ascii.h"
#include "util/system_name.h"

namespace korvelt {

namespace {

// A missing id reads as 0000.
std::string hex4(std::optional<int> id) { return serial::usb_id_hex(id.value_or(0)); }

// The words are stored in lower case, so only the description is lowered: "CP2102 Bridge" becomes
// "cp2102 bridge" and matches "cp210".
bool names_supported_bridge(const std::string& description) {
    const std::string lower = ascii_lower(description);
    for (std::string_view word : SUPPORTED_DESCRIPTION_WORDS)
        if (lower.find(word) != std::string::npos) return true;
    return false;
}

bool named_like_usb_serial(const std::string& device) {
    const std::string lower = ascii_lower(device);
    return lower.find("ttyusb") != std::string::npos || lower.find("ttyacm") != std::string::npos;
}

PortRecord record_of(const serial::PortInfo& port) {
    PortRecord r;
    r.device = port.device;
    r.product = port.description == "n/a" ? "" : port.description;
    r.name = r.product.empty() ? "USB Serial Device" : r.product;
    r.vid = port.vid;
    r.pid = port.pid;
    r.manufacturer = port.manufacturer;
    r.serial = port.serial_number;
    r.hwid = port.hwid;
    r.location = port.location;
    // A listed vendor id outranks the manufacturer text that came with the port.
    if (const auto vendor = valid_vendor(port.vid))
        r.vendor = *vendor;
    else
        r.vendor = r.manufacturer.empty() ? "Unknown" : r.manufacturer;
    r.stable_id = stable_id(r.vid, r.pid, r.serial, r.hwid);
    return r;
}

}  // namespace

std::optional<std::string> port_with_serial(const std::vector<serial::PortInfo>& ports,
                                            const std::string& serial_number, const std::string& gone) {
    // Without this exit an empty number would equal that of a port reporting none, and an
    // unrelated device could be returned.
    if (serial_number.empty()) return std::nullopt;
    for (const serial::PortInfo& port : ports)
        if (port.device != gone && port.serial_number == serial_number && named_like_usb_serial(port.device))
            return port.device;
    return std::nullopt;
}

std::optional<std::string_view> valid_vendor(std::optional<int> vid) {
    if (!vid) return std::nullopt;
    for (const auto& [id, name] : VALID_VENDORS)
        if (id == *vid) return name;
    return std::nullopt;
}

std::string stable_id(std::optional<int> vid, std::optional<int> pid, const std::string& serial,
                      const std::string& hwid) {
    return hex4(vid) + ":" + hex4(pid) + ":" + (serial.empty() ? hwid : serial);
}

std::vector<PortRecord> scan_usb_devices(const PortLister& list, std::string_view system_name,
                                         const UsageCheck& usage, const InstallerLog& log) {
    std::vector<PortRecord> records;
    try {
        const bool on_linux = is_linux(system_name);
        for (const serial::PortInfo& port : list()) {
            PortRecord record = record_of(port);
            // Both halves must hold: a listed vendor or a description word, and a ttyUSB or ttyACM
            // name. The test comes before the usage check, so dropped ports are never probed.
            if (on_linux && !((valid_vendor(record.vid) || names_supported_bridge(record.product)) &&
                           named_like_usb_serial(record.device)))
                continue;
            const PortUsage held = usage(record.device);
            record.busy = held.busy;
            record.busy_process = held.process;
            record.busy_pid = held.pid;
            record.busy_user = held.user;
            // Reached only once the usage check has returned; a port whose check throws is missing
            // from the result, as are those after it.
            records.push_back(std::move(record));
        }
    } catch (const std::exception& e) {
        if (log) log(std::string("❌ [USB] Device scan failed: ") + e.what());
    }
    return records;
}

std::string usb_id_text(std::optional<int> vid, std::optional<int> pid) {
    // Unlike in stable_id, a missing id is not written as 0000 here.
    if (!vid || !pid) return "Unknown";
    return hex4(vid) + ":" + hex4(pid);
}

std::string port_row_text(const PortRecord& r) {
    const std::string vendor = !r.vendor.empty() ? r.vendor : !r.manufacturer.empty() ? r.manufacturer : "Unknown";
    const std::string product = r.product.empty() ? "USB Serial Device" : r.product;
    std::string status = "🟢 AVAILABLE";
    if (r.busy) {
        status = "🟠 IN USE";
        if (r.busy_process && !r.busy_process->empty()) {
            status += "\n   Prozess: " + *r.busy_process;
            if (r.busy_pid && !r.busy_pid->empty()) status += " (PID " + *r.busy_pid + ")";
        }
    }
    return "🔌 " + vendor + "\n   " + product + "\n   USB-Port: " + r.device + "\n   USB-ID: " + usb_id_text(r.vid, r.pid) +
           "\n   Status: " + status;
}

const PortRecord* row_device(const std::vector<PortRecord>& devices, const std::string& row_text) {
    static constexpr std::string_view marker = "   USB-Port: ";
    const size_t at = row_text.find(marker);
    if (at == std::string::npos) return nullptr;
    const size_t start = at + marker.size();
    // The path runs to the end of its line; when no newline follows, substr cuts the oversized
    // count to what remains.
    const std::string path = row_text.substr(start, row_text.find('\n', start) - start);
    // Paths are compared whole. The returned pointer leads into the caller's vector and holds only
    // while that vector is unchanged.
    for (const PortRecord& record : devices)
        if (record.device == path) return &record;
    return nullptr;
}

}  // namespace korvelt
