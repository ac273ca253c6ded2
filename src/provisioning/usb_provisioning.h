#pragma once
// A board on USB gets the Wi-Fi network it is to join: wlan.json written through
// MicroPython's raw REPL, then the board reset. The studio then starts anew.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "serial/serial_ports.h"
#include "util/pacing.h"

namespace korvelt {

// The board's port: the latest installation's port (its text before " - ", trimmed) unless
// it is empty or holds "COM"; else, on Linux, the last listed ttyACM board, or the last
// ttyUSB one (a board: a known vendor id, or "espressif" in its description); else
// default_serial_port. Throws serial::PortListError when the ports cannot be listed.
std::string provisioning_port(const std::optional<std::string>& selected_port, const std::string& system_name,
                              const std::function<std::vector<serial::PortInfo>()>& list_ports);

// The exchange on `port` (115200 8N1, DTR and RTS up, reads wait 2 s, writes as long as
// they need): interrupt, raw REPL, the wlan.json command, its run, the board's reply printed
// with the pass phrase masked, a soft reset, machine.reset(). `log` gets the studio's log
// lines. Throws serial::SerialError when the port cannot be opened or goes away; the port
// is closed in every case.
void write_wlan_over_usb(const std::string& port, const std::string& ssid, const std::string& key,
                         const Pacing& pacing, const std::function<void(const std::string&)>& log);

}  // namespace korvelt
