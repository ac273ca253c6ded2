#pragma once
// A board on USB gets the Wi-Fi network it is to join: wlan.json written through
// MicroPython's raw REPL, then the board reset. The studio then starts anew.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "serial/serial_ports.h"

namespace korvelt {

// The board's port: the latest installation's port (its text before " - ", trimmed) unless
// it is empty or holds "COM"; else, on Linux, the last listed ttyACM board, or the last
// ttyUSB one (a board: a known vendor id, or "espressif" in its description); else
// default_serial_port. Throws serial::PortListError when the ports cannot be listed.
std::string provisioning_port(const std::optional<std::string>& selected_port, const std::string& system_name,
                              const std::function<std::vector<serial::PortInfo>()>& list_ports);

}  // namespace korvelt
