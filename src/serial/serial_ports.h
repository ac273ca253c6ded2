#pragma once
// The computer's serial ports with their USB ids. KORVELT_SERIAL_PORTS, when set, replaces
// the system's list with its ";"-separated paths, each reported as an Espressif board.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvelt::serial {

struct PortInfo {
    std::string device;              // "/dev/ttyACM0"
    std::optional<int> vid, pid;     // absent for ports that are not on USB
    std::string description;
    // As the system reports them; empty when it has none.
    std::string manufacturer;
    std::string product;
    std::string serial_number;
    std::string hwid;      // "USB VID:PID=303A:1001 SER=… LOCATION=1-4" for a USB port
    std::string location;  // "<bus>-<address>" on USB
};

class PortListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A USB vendor or product id as four upper-case hexadecimal digits ("303A", "001A").
std::string usb_id_hex(int id);

// In the system's order. Throws PortListError when the system cannot list its ports.
std::vector<PortInfo> list_ports();

// The board's port when nothing better is known: KORVELT_DEFAULT_SERIAL_PORT, else
// "/dev/ttyACM0" on Linux and "COM4" on other systems (named as they name themselves).
std::string default_serial_port(const std::string& system_name);

}  // namespace korvelt::serial
