#pragma once
// Finding addresses: the computer's own address on the way to a host, and a host name's
// IPv4 address. Safe from any thread; touches no Tcl.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvelt::net {

// The local IPv4 address the system would send from to `ipv4_host` (a numeric address;
// nothing is sent, the route is only looked up). None without a route.
std::optional<std::string> local_address_towards(std::string_view ipv4_host);

// An IPv4 address of the interface that holds the system's default route, read from the
// routing and interface tables (nothing is sent). None without a default route or when
// that interface has no IPv4 address.
std::optional<std::string> default_route_address();

// The default route's interface and gateway (host order; 0 for none) in the text of
// /proc/net/route; the route of the lowest metric wins. None without a default route.
struct DefaultRoute {
    std::string interface;
    uint32_t gateway = 0;
};
std::optional<DefaultRoute> default_route_in(std::string_view route_table);

// Of an interface's IPv4 addresses (host order, in the system's order), the one whose
// subnet holds the gateway, else the first. None when there are none.
struct InterfaceAddress {
    uint32_t address = 0, netmask = 0;
};
std::optional<uint32_t> address_for_gateway(const std::vector<InterfaceAddress>& addresses, uint32_t gateway);

// The first IPv4 address of `name` from the system resolver (it blocks while it asks; a
// numeric address comes back as it is). None when the name does not resolve.
std::optional<std::string> resolve_ipv4(std::string_view name);

}  // namespace korvelt::net
