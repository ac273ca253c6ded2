/*
 * Collects what the system knows about a serial port and shapes it for the report. Enumerated
 * ports are converted one by one, with empty texts turned into absent values, and a port missing
 * from the list gets a placeholder entry. The port's holder comes from a separate lsof run, whose
 * failure yields a default usage instead of an error.
 */
#include "analyzer/port_facts.h"

#include "analyzer/command_runner.h"
#include "analyzer/report_values.h"
#include "util/process.h"
#include "util/settings.h"

namespace korvelt::analyzer {

namespace {

// The enumeration marks an unknown text by leaving it empty; the report wants null for it.
std::optional<std::string> unless_empty(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return text;
}

}  // namespace

Json PortEntry::to_json() const {
    return Json{{"device", device},
                {"description", description},
                {"manufacturer", text_or_null(manufacturer)},
                {"product", text_or_null(product)},
                {"serial_number", text_or_null(serial_number)},
                {"vid", text_or_null(vid)},
                {"pid", text_or_null(pid)},
                {"hwid", text_or_null(hwid)},
                {"location", text_or_null(location)},
                {"interface", text_or_null(interface)}};
}

PortEntry port_entry(const serial::PortInfo& info) {
    PortEntry entry;
    entry.device = info.device;
    entry.description = info.description;
    entry.manufacturer = unless_empty(info.manufacturer);
    entry.product = unless_empty(info.product);
    entry.serial_number = unless_empty(info.serial_number);
    // Tests for presence, not for zero, so an id of 0 is still written out as digits.
    if (info.vid) entry.vid = serial::usb_id_hex(*info.vid);
    if (info.pid) entry.pid = serial::usb_id_hex(*info.pid);
    // Unlike the other optional texts, this one is set for each enumerated port; only the fallback
    // entry leaves it null.
    entry.hwid = info.hwid.empty() ? "n/a" : info.hwid;
    entry.location = unless_empty(info.location);
    return entry;
}

PortEntry fallback_port_entry(const std::string& port) {
    PortEntry entry;
    entry.device = port;
    entry.description = "Unknown";
    return entry;
}

std::vector<PortEntry> get_ports() {
    std::vector<PortEntry> entries;
    for (const serial::PortInfo& info : serial::list_ports()) entries.push_back(port_entry(info));
    return entries;
}

// Enumerates afresh on each call, so a newly plugged board is seen. Paths are compared as text
// without resolving links: an alias that the enumeration does not list itself gets the fallback
// entry.
PortEntry get_port_info(const std::string& port) {
    for (PortEntry& entry : get_ports())
        if (entry.device == port) return entry;
    return fallback_port_entry(port);
}

Json port_usage_json(const serial::PortUsage& usage) {
    return Json{{"busy", usage.busy},
                {"process", text_or_null(usage.process)},
                {"pid", text_or_null(usage.pid)},
                {"user", text_or_null(usage.user)}};
}

serial::PortUsage get_port_usage(const std::string& port) {
    const auto lsof = find_program(settings::get_or("KORVELT_LSOF", "lsof"));
    // A default usage stands for a port with no known holder.
    if (!lsof) return {};
    try {
        // lsof ends with status 1 when nobody holds the port: only its output counts.
        return serial::parse_lsof_fields(run_command(serial::lsof_command(lsof->string(), port), 3.0).stdout_text);
    } catch (const std::exception&) {
        // A start failure or a time-out ends in the same default usage, so the report does not
        // tell it from a port nobody holds.
        return {};
    }
}

}  // namespace korvelt::analyzer
