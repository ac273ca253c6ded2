#pragma once
// Finding addresses: the computer's own address on the way to a host, and a host name's
// IPv4 address. Safe from any thread; touches no Tcl.

#include <optional>
#include <string>
#include <string_view>

namespace korvelt::net {

// The local IPv4 address the system would send from to `ipv4_host` (a numeric address;
// nothing is sent, the route is only looked up). None without a route.
std::optional<std::string> local_address_towards(std::string_view ipv4_host);

// The first IPv4 address of `name` from the system resolver (it blocks while it asks; a
// numeric address comes back as it is). None when the name does not resolve.
std::optional<std::string> resolve_ipv4(std::string_view name);

}  // namespace korvelt::net
