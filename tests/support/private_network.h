#pragma once
// A test that needs a network of its own runs again in a network namespace made for it,
// where nothing can leave (`unshare -rn`): a LAN (a bridge with no ports carrying the
// addresses, the default route on it), or only loopback, where no default route exists.
// A test that leaves the own address to the default route must run in one of them, so that
// it never sweeps the machine's real network.

#include <string>
#include <vector>

namespace korvelt::testing {

// The namespace's LAN: the computer's own address and one more, for a fake board.
inline const std::string PRIVATE_OWN_ADDRESS = "10.77.0.5";
inline const std::string PRIVATE_BOARD_ADDRESS = "10.77.0.77";

enum class PrivateNetwork { LAN, LOOPBACK_ONLY };

// True inside the namespace: the caller runs its body. Outside, it runs the current test
// again in a new namespace, reports its failures as this test's, and returns false; the test
// is skipped where the system cannot make a namespace.
bool inside_private_network(PrivateNetwork kind = PrivateNetwork::LAN);
// Whether this program runs in such a namespace (peers may then take its addresses).
bool inside_private_network_now();

}  // namespace korvelt::testing
