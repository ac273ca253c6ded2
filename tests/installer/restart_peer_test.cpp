// The studio's restart for real: a probe program restarts itself through it and records the
// arguments and environment its new run was given.

#include <gtest/gtest.h>

#include "support/tk_fixture.h"
#include "util/process.h"

namespace korvelt {
namespace {

using testing::ScratchDir;

struct Recorded {
    std::vector<std::string> argv, env;
};

// Runs the probe with `appimage` as APPIMAGE and the arguments; what its new run recorded.
Recorded restart_through_probe(const ScratchDir& dir, const std::string& appimage, ProcessResult* result = nullptr) {
    const std::string record = (dir / "record").string();
    ProcessOptions options;
    options.timeout = std::chrono::milliseconds(10000);
    options.keep_secrets = true;
    options.set_env = {{"APPIMAGE", appimage}, {"KORVELT_TEST_MARK", "a b=c"}, {"KORVELT_TEST_KEY", "s3cret"}};
    const ProcessResult run = run_process({KORVELT_RESTART_PROBE_BINARY, record, "--lang", "de"}, options);
    if (result) *result = run;
    Recorded out;
    if (!std::filesystem::exists(record)) return out;
    bool in_env = false;
    std::istringstream in(testing::read_file(record));
    for (std::string line; std::getline(in, line);) {
        if (line == "--") {
            in_env = true;
        } else {
            (in_env ? out.env : out.argv).push_back(line);
        }
    }
    return out;
}

bool has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

TEST(Restart, TheNewRunGetsTheSameArgumentsAndEnvironment) {
    {
        ScratchDir dir;
        const Recorded own = restart_through_probe(dir, "");
        const std::string record = (dir / "record").string();
        EXPECT_EQ(own.argv, (std::vector<std::string>{KORVELT_RESTART_PROBE_BINARY, record, "--lang", "de"}));
        EXPECT_TRUE(has(own.env, "KORVELT_TEST_MARK=a b=c"));
        EXPECT_TRUE(has(own.env, "KORVELT_TEST_KEY=s3cret"));  // the new run is the studio itself
    }
    {
        // From an AppImage: that file runs, given the arguments after the first.
        ScratchDir dir;
        const std::string image = (dir / "Korvelt.AppImage").string();
        std::filesystem::copy_file(KORVELT_RESTART_PROBE_BINARY, image);
        const Recorded app = restart_through_probe(dir, image);
        EXPECT_EQ(app.argv, (std::vector<std::string>{image, (dir / "record").string(), "--lang", "de"}));
        EXPECT_TRUE(has(app.env, "APPIMAGE=" + image));
    }
}

TEST(Restart, AFailedStartSaysWhyAndTheProgramGoesOn) {
    ScratchDir dir;
    ProcessResult result;
    const Recorded none = restart_through_probe(dir, (dir / "missing.AppImage").string(), &result);
    EXPECT_TRUE(none.argv.empty());
    EXPECT_EQ(result.exit_code, 3);
    EXPECT_NE(result.err.find("missing.AppImage: No such file or directory"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace korvelt
