// The logo's link opens the configured web site in the configured browser, as one argument
// and through no shell; anything but an http(s) address opens nothing.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "mainwindow/vendor_site.h"
#include "support/tk_fixture.h"

using namespace korvelt;
using korvelt::testing::ScratchDir;
namespace fs = std::filesystem;

namespace {

// Runs open_vendor_site against a recording script in place of a browser and checks what reaches
// that script. SetUp passes the script and its log path through environment variables, each test
// sets the address before the call, and recorded() then waits for the log. The environment belongs
// to the whole process, so TearDown has to put it back for later tests. The scratch directory must
// be declared before the log path, which is built from it.
class VendorSite : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("KORVELT_BROWSER", KORVELT_SOURCE_DIR "/tests/peers/record_browser.sh", 1);
        setenv("KORVELT_TEST_BROWSER_LOG", log.c_str(), 1);
    }
    void TearDown() override {
        // The address is set again rather than removed, because a test may have changed or unset
        // it.
        setenv("KORVELT_VENDOR_URL", "http://127.0.0.1:18084/", 1);
        unsetenv("KORVELT_BROWSER");
        unsetenv("KORVELT_TEST_BROWSER_LOG");
        unsetenv("KORVELT_TEST_BROWSER_CHATTER");
    }
    // What the stand-in recorded, once it has written it.
    std::string recorded(std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        // The browser runs on its own after the call returns, so the log is polled every 10 ms. If
        // it never appears, the result is an empty string, which is also how a test shows that
        // nothing was opened.
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!fs::exists(log) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return fs::exists(log) ? korvelt::testing::read_file(log) : std::string();
    }

    ScratchDir dir;
    fs::path log = dir / "browser.log";
};

TEST_F(VendorSite, TheAddressReachesTheBrowserAsItsOneArgument) {
    // A shell would act on the $( ), the semicolon and the backticks, so the text arrives
    // unchanged only if none interprets it.
    const std::string url = "http://127.0.0.1:18084/?q=$(touch%20x);a=`id`";
    setenv("KORVELT_VENDOR_URL", url.c_str(), 1);
    EXPECT_TRUE(open_vendor_site());
    // The log holds the argument count, then the argument.
    EXPECT_EQ(recorded(), "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists(dir / "x"));
}

// The studio never reads the browser: what it writes goes nowhere and is never too much,
// so a browser that talks a lot on its console stays open.
TEST_F(VendorSite, AChattyBrowserIsLeftRunning) {
    setenv("KORVELT_VENDOR_URL", "http://127.0.0.1:18084/", 1);
    setenv("KORVELT_TEST_BROWSER_CHATTER", "5242880", 1);
    EXPECT_TRUE(open_vendor_site());
    const fs::path pid_file = log.string() + ".pid";
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!fs::exists(pid_file) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The steps below need the pid from this file, so the test stops here without it.
    ASSERT_TRUE(fs::exists(pid_file));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const pid_t pid = std::stoi(korvelt::testing::read_file(pid_file));
    std::error_code ec;
    // The links under /proc show where the running process's stdout and stderr lead. A failed read
    // gives an empty path, which fails the comparison without throwing.
    for (const char* stream : {"1", "2"})
        EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + stream, ec), "/dev/null") << stream;
    std::this_thread::sleep_for(std::chrono::seconds(5));
    // Signal 0 delivers nothing and only asks whether the process exists. A failed expectation
    // does not end the test, so the kills below still run.
    EXPECT_EQ(::kill(pid, 0), 0) << "the browser was ended";
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
}

TEST_F(VendorSite, OnlyAWebAddressIsOpened) {
    // These are two other schemes, a text that looks like an option, an http address with a space
    // in it and a host without a scheme.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "-h", "http://127.0.0.1/ two", "127.0.0.1"}) {
        setenv("KORVELT_VENDOR_URL", url, 1);
        ::testing::internal::CaptureStdout();
        EXPECT_FALSE(open_vendor_site()) << url;
        EXPECT_NE(::testing::internal::GetCapturedStdout().find("not an http(s) address"), std::string::npos) << url;
    }
    unsetenv("KORVELT_VENDOR_URL");
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(open_vendor_site());
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("No vendor web site is set"), std::string::npos);
    // One look at the log covers all six refusals above. The short limit matters because the wait
    // runs out in full when nothing is written.
    EXPECT_EQ(recorded(std::chrono::milliseconds(300)), "");
}

}  // namespace
