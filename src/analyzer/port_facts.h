#pragma once
// What the analyzer learns of a serial port before it talks to the chip: its USB identity
// from the port enumeration, and which process holds it open, from lsof.

#include <optional>
#include <string>
#include <vector>

#include "serial/port_holder.h"
#include "serial/serial_ports.h"
#include "util/json.h"

namespace korvelt::analyzer {

// A fact the enumeration does not have is nothing (null in the report).
struct PortEntry {
    std::string device;
    std::string description;
    std::optional<std::string> manufacturer, product, serial_number;
    std::optional<std::string> vid, pid;  // four upper-case hexadecimal digits
    std::optional<std::string> hwid, location, interface;

    Json to_json() const;
};

// The entry of one enumerated port. The enumeration knows no USB interface; a port without
// a hardware id reads "n/a" there.
PortEntry port_entry(const serial::PortInfo& info);

// A port that is not enumerated: the path as given, "Unknown", and nothing else known.
PortEntry fallback_port_entry(const std::string& port);

// Every enumerated port, in the enumeration's order (KORVELT_SERIAL_PORTS replaces the
// system's list). An enumeration failure passes to the caller.
std::vector<PortEntry> get_ports();

// The first enumerated port whose path is exactly `port`, else the fallback entry.
PortEntry get_port_info(const std::string& port);

Json port_usage_json(const serial::PortUsage& usage);

// Runs lsof (KORVELT_LSOF, when it is found) on the port for at most 3 s. Never fails: no
// lsof, a failure or a time-out leaves the port free as far as is known.
serial::PortUsage get_port_usage(const std::string& port);

}  // namespace korvelt::analyzer
