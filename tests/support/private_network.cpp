#include "support/private_network.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "util/process.h"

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

bool inside_private_network_now() {
    const char* inside = getenv(INSIDE);
    return inside && std::string(inside) == "1";
}

bool inside_private_network(PrivateNetwork kind) {
    if (inside_private_network_now()) return true;

    ProcessOptions options;
    options.timeout = std::chrono::seconds(10);
    options.merge_stderr = true;
    const ProcessResult probe = run_process({"unshare", "-rn", "ip", "link", "add", "rd0", "type", "bridge"}, options);
    if (probe.exit_code != 0) {
        [&] { GTEST_SKIP() << "no network namespace can be made here: " << probe.error << probe.out; }();
        return false;
    }
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    options.timeout = std::chrono::seconds(100);
    options.set_env = {{INSIDE, "1"}};
    const ProcessResult run =
        run_process({"unshare", "-rn", "sh", "-c", network_setup(kind) + " && exec \"$0\" \"$1\"", self, filter}, options);
    EXPECT_EQ(run.exit_code, 0) << "inside its own network:\n" << run.error << run.out;
    return false;
}

}  // namespace korvelt::testing
