#pragma once
// A test that needs a namespace of its own (a network, a mount table) runs again in one that
// `unshare` makes for it, after a shell setup run inside. `marker` names the environment
// variable that tells the two runs apart.

#include <string>
#include <vector>

namespace korvelt::testing {

// True inside the namespace: the caller runs its body. Outside, it runs the current test
// again in a new namespace, reports its failures as this test's, and returns false; the test
// is skipped where `probe` (a command line) shows the system cannot make the namespace.
bool inside_own_namespace(const char* marker, const std::vector<std::string>& unshare_flags, const std::string& setup,
                          const std::vector<std::string>& probe);
// Whether this program runs in the namespace `marker` names.
bool inside_own_namespace_now(const char* marker);

// A mount table of the test's own, where it may mount as it likes (CAP_SYS_ADMIN in a user
// namespace of its own): nothing it mounts reaches the machine.
bool inside_own_mounts();

}  // namespace korvelt::testing
