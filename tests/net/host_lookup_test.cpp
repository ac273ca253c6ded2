// The default route's interface and address, read from the system's tables.

#include "net/host_lookup.h"

#include <gtest/gtest.h>

using namespace korvelt::net;

namespace {

// The table's title row, put in front of each case so that the reader has to skip it, even when no
// rows follow.
const std::string HEADER = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

// A default route has destination and mask 0 and the lowest flag bit, which means up, set.
// Addresses are hex words with their bytes reversed: 0100A8C0 reads backwards as C0 A8 00 01,
// which is 192.168.0.1.
TEST(HostLookup, TheDefaultRouteOfTheRoutingTable) {
    struct Case {
        std::string rows;
        std::optional<std::string> interface;
        uint32_t gateway;
    };
    const Case cases[] = {
        {"rd0\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n"
         "rd0\t00004D0A\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n",
         "rd0", 0},
        // Two default routes: the lower metric wins; the gateway is in network order.
        {"wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
         "eth0\t00000000\t0100A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n",
         "eth0", 0xC0A80001},
        // A route that is down, and only subnet routes: none.
        {"eth0\t00000000\t0100A8C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n"
         "eth0\t0000A8C0\t00000000\t0001\t0\t0\t0\t0000FFFF\t0\t0\t0\n",
         std::nullopt, 0},
        {"garbage line\n\n", std::nullopt, 0},
        {"", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        const auto route = default_route_in(HEADER + c.rows);
        ASSERT_EQ(route.has_value(), c.interface.has_value()) << c.rows;
        // Both sides are empty here, so there is no route to compare.
        if (!route) continue;
        EXPECT_EQ(route->interface, *c.interface) << c.rows;
        EXPECT_EQ(route->gateway, c.gateway) << c.rows;
    }
}

// An address matches when it and the gateway agree under the interface's mask: 0xC0A80107 and
// 0xC0A80101 both give 0xC0A80100 with 0xFFFFFF00. With no match the first address is used, and an
// empty list gives no address.
TEST(HostLookup, TheInterfaceAddressOnTheGatewaysSubnet) {
    const std::vector<InterfaceAddress> two{{0x0A4D0005, 0xFFFFFF00}, {0xC0A80107, 0xFFFFFF00}};
    EXPECT_EQ(address_for_gateway(two, 0), 0x0A4D0005u) << "no gateway: the first";
    EXPECT_EQ(address_for_gateway(two, 0xC0A80101), 0xC0A80107u);
    EXPECT_EQ(address_for_gateway(two, 0xAC100001), 0x0A4D0005u) << "on no subnet: the first";
    EXPECT_FALSE(address_for_gateway({}, 0xC0A80101));
}

}  // namespace
