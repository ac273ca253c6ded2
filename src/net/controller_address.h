#pragma once
// Where the controller is reached: its address (the IP field's text, else the default
// setting), its ports, each a setting so that tests point them at loopback, and the one
// builder of its URLs.

#include <optional>
#include <string>
#include <string_view>

namespace korvelt::net {

// KORVELT_CONTROLLER_DEFAULT_IP, "192.168.4.1": the controller's own access-point address.
std::string default_controller_ip();
// KORVELT_CONTROLLER_HTTP_PORT, 80: the HTTP API's port.
int controller_http_port();
// KORVELT_CONTROLLER_UDP_PORT, 8888: the live stream's port.
int controller_udp_port();

// The IP field's text without surrounding white space; the default address when the text
// is blank or there is no field.
std::string target_ip_from_field(std::optional<std::string_view> field_text);

// An address as the studio accepts it: a host name or dotted IPv4 address, optionally with
// ":port". Anything else (blanks, "/", "?", "#", "@", a second ":") could change what the
// URL names, so it is refused.
struct HostAndPort {
    std::string host;
    std::optional<int> port;
};
std::optional<HostAndPort> parse_controller_address(std::string_view address);

// "http://" + address + path, with ":port" added when the address names none and the HTTP
// port setting is not 80. Nothing for an address that parse_controller_address refuses.
std::optional<std::string> controller_url(std::string_view address, std::string_view path);

}  // namespace korvelt::net
