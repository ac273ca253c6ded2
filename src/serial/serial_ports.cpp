#include "serial/serial_ports.h"

#include <libserialport.h>

#include <algorithm>

#include "util/settings.h"

namespace korvelt::serial {

namespace {

std::vector<PortInfo> ports_from_setting(const std::string& paths) {
    std::vector<PortInfo> ports;
    size_t start = 0;
    while (start <= paths.size()) {
        const size_t end = std::min(paths.find(';', start), paths.size());
        if (end > start) ports.push_back({paths.substr(start, end - start), 0x303A, 0x1001, "Espressif (test)"});
        start = end + 1;
    }
    return ports;
}

}  // namespace

std::vector<PortInfo> list_ports() {
    if (const auto paths = settings::get("KORVELT_SERIAL_PORTS")) return ports_from_setting(*paths);

    sp_port** found = nullptr;
    if (sp_list_ports(&found) != SP_OK) throw PortListError("the serial ports cannot be listed");
    std::vector<PortInfo> ports;
    for (sp_port** p = found; *p; ++p) {
        PortInfo info;
        info.device = sp_get_port_name(*p);
        if (const char* text = sp_get_port_description(*p)) info.description = text;
        int vid = 0, pid = 0;
        if (sp_get_port_transport(*p) == SP_TRANSPORT_USB && sp_get_port_usb_vid_pid(*p, &vid, &pid) == SP_OK) {
            info.vid = vid;
            info.pid = pid;
        }
        ports.push_back(std::move(info));
    }
    sp_free_port_list(found);
    return ports;
}

}  // namespace korvelt::serial
