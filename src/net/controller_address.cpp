/*
 * Works out which controller to talk to and how to write its URL. target_ip_from_field picks the
 * typed text or the configured default without checking its form; that happens in
 * parse_controller_address, which controller_url calls before it adds a port and the path.
 * Settings are read on each call.
 */
#include "net/controller_address.h"

#include "util/convert.h"
#include "util/settings.h"

namespace korvelt::net {

std::string default_controller_ip() { return settings::get_or("KORVELT_CONTROLLER_DEFAULT_IP", "192.168.4.1"); }

int controller_http_port() { return settings::get_int("KORVELT_CONTROLLER_HTTP_PORT", 80); }

int controller_udp_port() { return settings::get_int("KORVELT_CONTROLLER_UDP_PORT", 8888); }

std::string target_ip_from_field(std::optional<std::string_view> field_text) {
    if (field_text) {
        std::string typed = py_strip(*field_text);
        if (!typed.empty()) return typed;
    }
    return default_controller_ip();
}

namespace {

bool host_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool valid_host(std::string_view host) {
    if (host.empty() || host.size() > 253 || host.front() == '.' || host.front() == '-') return false;
    for (char c : host)
        if (!host_char(c)) return false;
    // Two dots in a row would mean an empty part in the name. A single dot at the end is accepted.
    return host.find("..") == std::string_view::npos;
}

}  // namespace

std::optional<HostAndPort> parse_controller_address(std::string_view address) {
    HostAndPort parsed;
    // Splits at the first colon, so an IPv6 text such as "::1" is refused: its second colon fails
    // the digit check.
    const size_t colon = address.find(':');
    std::string_view host = address.substr(0, colon);
    if (colon != std::string_view::npos) {
        const std::string_view port_text = address.substr(colon + 1);
        // At most five digits keep the sum below at 99999 or less, so the int can't overflow
        // before the range check. Leading zeros count as digits: "00080" is port 80.
        if (port_text.empty() || port_text.size() > 5) return std::nullopt;
        int port = 0;
        for (char c : port_text) {
            if (c < '0' || c > '9') return std::nullopt;
            port = port * 10 + (c - '0');
        }
        if (port < 1 || port > 65535) return std::nullopt;
        parsed.port = port;
    }
    if (!valid_host(host)) return std::nullopt;
    parsed.host = host;
    return parsed;
}

std::optional<std::string> controller_url(std::string_view address, std::string_view path) {
    const auto parsed = parse_controller_address(address);
    if (!parsed) return std::nullopt;
    std::string url = "http://" + parsed->host;
    const int port = parsed->port.value_or(controller_http_port());
    // The port is left out only if the address names none and the setting is 80; "host:80" keeps
    // its ":80".
    if (parsed->port || port != 80) url += ":" + std::to_string(port);
    // Appended as it stands, so path must bring its own leading slash.
    url += path;
    return url;
}

}  // namespace korvelt::net
