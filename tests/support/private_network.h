#pragma once
// A test that needs a network of its own (a LAN address and a default route) runs again in
// a network namespace made for it, where nothing can leave: `unshare -rn`, a bridge with no
// ports carrying the addresses, the default route on it.

#include <string>
#include <vector>

namespace korvelt::testing {

// The namespace's LAN: the computer's own address and one more, for a fake board.
inline const std::string PRIVATE_OWN_ADDRESS = "10.77.0.5";
inline const std::string PRIVATE_BOARD_ADDRESS = "10.77.0.77";

// True inside the namespace: the caller runs its body. Outside, it runs the current test
// again in a new namespace, reports its failures as this test's, and returns false; the test
// is skipped where the system cannot make a namespace.
bool inside_private_network();
// Whether this program runs in such a namespace (peers may then take its addresses).
bool inside_private_network_now();

}  // namespace korvelt::testing
