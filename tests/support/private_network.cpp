/*
 * Turns the chosen kind of network into a shell setup and has inside_own_namespace run the test
 * under it. Both kinds share one marker, so a process cannot tell from it which kind it is in.
 */
#include "support/private_network.h"

#include "support/own_namespace.h"

namespace korvelt::testing {

namespace {

const char* const INSIDE = "KORVELT_TEST_PRIVATE_NETWORK";

std::string network_setup(PrivateNetwork kind) {
    if (kind == PrivateNetwork::LOOPBACK_ONLY) return "ip link set lo up";
    return "ip link set lo up && ip link add rd0 type bridge && ip addr add " + PRIVATE_OWN_ADDRESS +
           "/24 dev rd0 && ip addr add " + PRIVATE_BOARD_ADDRESS +
           "/24 dev rd0 && ip link set rd0 up && ip route add default dev rd0";
}

}  // namespace

bool inside_private_network_now() { return inside_own_namespace_now(INSIDE); }

bool inside_private_network(PrivateNetwork kind) {
    // The probe makes a bridge for LOOPBACK_ONLY too.
    return inside_own_namespace(INSIDE, {"-rn"}, network_setup(kind), {"unshare", "-rn", "ip", "link", "add", "rd0", "type", "bridge"});
}

}  // namespace korvelt::testing
