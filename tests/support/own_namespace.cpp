/*
 * Runs the current test a second time inside a namespace made by `unshare`, using this same
 * executable with a filter for that one test. The second run finds the marker set to 1 and gets
 * true at once, which stops it from starting a third. The outer run gets false whatever happened,
 * and a non-zero exit code becomes its failure.
 */
#include "support/own_namespace.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "util/process.h"

namespace korvelt::testing {

bool inside_own_namespace_now(const char* marker) {
    const char* inside = getenv(marker);
    return inside && std::string(inside) == "1";
}

bool inside_own_namespace(const char* marker, const std::vector<std::string>& unshare_flags, const std::string& setup,
                          const std::vector<std::string>& probe) {
    if (inside_own_namespace_now(marker)) return true;

    ProcessOptions options;
    options.timeout = std::chrono::seconds(10);
    options.merge_stderr = true;
    const ProcessResult probed = run_process(probe, options);
    if (probed.exit_code != 0) {
        // GTEST_SKIP returns without a value, which a bool function cannot do; the lambda takes
        // that return, so the false below is still needed.
        [&] { GTEST_SKIP() << "no such namespace can be made here: " << probed.error << probed.out; }();
        return false;
    }
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    options.timeout = std::chrono::seconds(100);
    options.set_env = {{marker, "1"}};
    std::vector<std::string> command = {"unshare"};
    command.insert(command.end(), unshare_flags.begin(), unshare_flags.end());
    // After the script, `sh -c` takes its arguments as $0 and $1, so path and filter need no
    // quoting.
    command.insert(command.end(), {"sh", "-c", setup + " && exec \"$0\" \"$1\"", self, filter});
    const ProcessResult run = run_process(command, options);
    EXPECT_EQ(run.exit_code, 0) << "inside its own namespace:\n" << run.error << run.out;
    return false;
}

bool inside_own_mounts() {
    return inside_own_namespace("KORVELT_TEST_OWN_MOUNTS", {"-rm"}, "true", {"unshare", "-rm", "true"});
}

}  // namespace korvelt::testing
