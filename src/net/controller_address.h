#pragma once
// Where the controller is reached: its address (the IP field's text, else the default
// setting) and its ports, each a setting so that tests point them at loopback.

#include <optional>
#include <string>
#include <string_view>

namespace korvelt::net {

// KORVELT_CONTROLLER_DEFAULT_IP, "192.168.4.1": the controller's own access-point address.
std::string default_controller_ip();
// KORVELT_CONTROLLER_UDP_PORT, 8888: the live stream's port.
int controller_udp_port();

// The IP field's text without surrounding white space; the default address when the text
// is blank or there is no field.
std::string target_ip_from_field(std::optional<std::string_view> field_text);

}  // namespace korvelt::net
