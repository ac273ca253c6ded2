/*
 * Asks the operating system for IPv4 addresses: the one used towards a host, the one on the
 * default route's interface, and the one a name resolves to. default_route_address reads the
 * tables and leaves the decisions to two helpers without system access: default_route_in picks the
 * interface and gateway, then address_for_gateway picks among that interface's addresses. Between
 * them addresses travel in host order and are converted where they enter and leave. A failed
 * lookup gives nullopt, and no state outlives a call.
 */
#include "net/host_lookup.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/route.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sstream>
#include <stdexcept>

#include "util/safe_file.h"

namespace korvelt::net {

std::optional<std::string> local_address_towards(std::string_view ipv4_host) {
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(80);
    // Accepts only dotted numbers; a name has to go through resolve_ipv4 first.
    if (inet_pton(AF_INET, std::string(ipv4_host).c_str(), &target.sin_addr) != 1) return std::nullopt;
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> local;
    sockaddr_in own{};
    socklen_t len = sizeof own;
    // Connecting a datagram socket sends no packet; it makes the kernel choose a route and a
    // source address, which getsockname then reads back.
    if (connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&own), &len) == 0) {
        char text[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &own.sin_addr, text, sizeof text)) local = text;
    }
    close(fd);
    return local;
}

std::optional<DefaultRoute> default_route_in(std::string_view route_table) {
    std::istringstream lines{std::string(route_table)};
    std::string line;
    std::getline(lines, line);  // the column names
    std::optional<DefaultRoute> best;
    unsigned long best_metric = 0;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string interface, destination, gateway, flags, refs, use, metric, mask;
        // A line with fewer than eight fields is skipped.
        if (!(fields >> interface >> destination >> gateway >> flags >> refs >> use >> metric >> mask)) continue;
        // std::stoul throws invalid_argument or out_of_range, both logic_errors, so a malformed
        // field costs one line and not the table.
        try {
            // The table prints addresses as the hex of their network-order word.
            if (std::stoul(destination, nullptr, 16) != 0 || std::stoul(mask, nullptr, 16) != 0) continue;
            if ((std::stoul(flags, nullptr, 16) & RTF_UP) == 0) continue;
            const unsigned long rank = std::stoul(metric);
            // On equal metrics the earlier line stays: with 600, 100, 100 the second route wins.
            if (best && rank >= best_metric) continue;
            // On a little-endian machine "0104A8C0" reads as 0x0104A8C0, and ntohl turns it into
            // 0xC0A80401, which is 192.168.4.1.
            best = DefaultRoute{interface, ntohl(static_cast<uint32_t>(std::stoul(gateway, nullptr, 16)))};
            best_metric = rank;
        } catch (const std::logic_error&) {
            continue;  // a line that is not a route
        }
    }
    return best;
}

std::optional<uint32_t> address_for_gateway(const std::vector<InterfaceAddress>& addresses, uint32_t gateway) {
    if (addresses.empty()) return std::nullopt;
    for (const InterfaceAddress& a : addresses)
        if (gateway != 0 && (a.address & a.netmask) == (gateway & a.netmask)) return a.address;
    return addresses.front().address;
}

std::optional<std::string> default_route_address() {
    std::string table;
    try {
        table = read_text_file("/proc/net/route");
    } catch (const FileReadError&) {
        return std::nullopt;
    }
    const std::optional<DefaultRoute> route = default_route_in(table);
    if (!route) return std::nullopt;

    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return std::nullopt;
    std::vector<InterfaceAddress> addresses;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // An interface entry may have no address at all, so the pointer is tested before the
        // family is read.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || route->interface != entry->ifa_name) continue;
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        const auto* netmask = reinterpret_cast<const sockaddr_in*>(entry->ifa_netmask);
        addresses.push_back({ntohl(address->sin_addr.s_addr), netmask ? ntohl(netmask->sin_addr.s_addr) : 0});
    }
    // The entries were copied out as plain numbers above, so nothing refers to the list once it is
    // freed.
    freeifaddrs(list);
    const std::optional<uint32_t> chosen = address_for_gateway(addresses, route->gateway);
    if (!chosen) return std::nullopt;
    in_addr in{htonl(*chosen)};
    char text[INET_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET, &in, text, sizeof text)) return std::nullopt;
    return std::string(text);
}

std::optional<std::string> resolve_ipv4(std::string_view name) {
    if (name.empty()) return std::nullopt;
    addrinfo hints{};
    // Restricting the family to IPv4 is what makes the cast to sockaddr_in below valid. The socket
    // type keeps the resolver from listing each address once per type.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(std::string(name).c_str(), nullptr, &hints, &found) != 0 || !found) return std::nullopt;
    std::optional<std::string> address;
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) address = text;
    freeaddrinfo(found);
    return address;
}

}  // namespace korvelt::net
