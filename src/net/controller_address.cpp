#include "net/controller_address.h"

#include "util/convert.h"
#include "util/settings.h"

namespace korvelt::net {

std::string default_controller_ip() { return settings::get_or("KORVELT_CONTROLLER_DEFAULT_IP", "192.168.4.1"); }

int controller_udp_port() { return settings::get_int("KORVELT_CONTROLLER_UDP_PORT", 8888); }

std::string target_ip_from_field(std::optional<std::string_view> field_text) {
    if (field_text) {
        std::string typed = py_strip(*field_text);
        if (!typed.empty()) return typed;
    }
    return default_controller_ip();
}

}  // namespace korvelt::net
