/*
 * Builds the list of serial ports, either from a setting or by walking libserialport's list and
 * copying its text into PortInfo values. USB details are added for a port whose vendor and product
 * ids could be read; other ports stay in the list without them. The result owns its strings and
 * needs nothing from the library afterwards.
 */
#include "serial/serial_ports.h"

#include <libserialport.h>

#include <algorithm>
#include <cstdio>

#include "util/settings.h"
#include "util/system_name.h"

namespace korvelt::serial {

namespace {

std::vector<PortInfo> ports_from_setting(const std::string& paths) {
    std::vector<PortInfo> ports;
    size_t start = 0;
    while (start <= paths.size()) {
        // A missing ";" gives npos, cut to the length, so the last path ends at the text's end.
        // "A;;B" has length 4: A is taken from 0 to 1, the empty piece at 2 is skipped, B runs
        // from 3 to 4, and start 5 ends the loop.
        const size_t end = std::min(paths.find(';', start), paths.size());
        if (end > start) {
            PortInfo info;
            info.device = paths.substr(start, end - start);
            info.vid = 0x303A;
            info.pid = 0x1001;
            info.description = "Espressif (test)";
            ports.push_back(std::move(info));
        }
        start = end + 1;
    }
    return ports;
}

std::string text_or_empty(const char* text) { return text ? text : ""; }

// The USB strings and the "VID:PID=… SER=… LOCATION=…" text other serial tools show.
void describe_usb(sp_port* port, PortInfo& info) {
    info.manufacturer = text_or_empty(sp_get_port_usb_manufacturer(port));
    info.product = text_or_empty(sp_get_port_usb_product(port));
    info.serial_number = text_or_empty(sp_get_port_usb_serial(port));
    int bus = 0, address = 0;
    if (sp_get_port_usb_bus_address(port, &bus, &address) == SP_OK)
        info.location = std::to_string(bus) + "-" + std::to_string(address);
    // Both ids are dereferenced unchecked, so the caller must have set them first.
    info.hwid = "USB VID:PID=" + usb_id_hex(*info.vid) + ":" + usb_id_hex(*info.pid);
    if (!info.serial_number.empty()) info.hwid += " SER=" + info.serial_number;
    if (!info.location.empty()) info.hwid += " LOCATION=" + info.location;
}

}  // namespace

std::string usb_id_hex(int id) {
    char buffer[8];
    // The mask limits the value to four digits, which fit the buffer with their terminator: 26
    // gives "001A", 0x1303A gives "303A".
    std::snprintf(buffer, sizeof buffer, "%04X", id & 0xFFFF);
    return buffer;
}

std::string default_serial_port(const std::string& system_name) {
    return settings::get_or("KORVELT_DEFAULT_SERIAL_PORT", is_linux(system_name) ? "/dev/ttyACM0" : "COM4");
}

std::vector<PortInfo> list_ports() {
    if (const auto paths = settings::get("KORVELT_SERIAL_PORTS")) return ports_from_setting(*paths);

    sp_port** found = nullptr;
    if (sp_list_ports(&found) != SP_OK) throw PortListError("the serial ports cannot be listed");
    std::vector<PortInfo> ports;
    // The library ends its array with a null pointer, so an empty list skips the loop.
    for (sp_port** p = found; *p; ++p) {
        PortInfo info;
        info.device = sp_get_port_name(*p);
        if (const char* text = sp_get_port_description(*p)) info.description = text;
        int vid = 0, pid = 0;
        if (sp_get_port_transport(*p) == SP_TRANSPORT_USB && sp_get_port_usb_vid_pid(*p, &vid, &pid) == SP_OK) {
            info.vid = vid;
            info.pid = pid;
            describe_usb(*p, info);
        }
        ports.push_back(std::move(info));
    }
    // Frees the names too, which is why they were copied into strings above.
    sp_free_port_list(found);
    return ports;
}

}  // namespace korvelt::serial
