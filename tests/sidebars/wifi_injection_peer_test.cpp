// The sidebar's Wi-Fi worker against the fake MicroPython board.

#include <gtest/gtest.h>

#include "sidebars/wifi_credentials.h"
#include "support/fake_board.h"
#include "support/recording_link_host.h"
#include "support/tk_fixture.h"
#include "util/json_text.h"

using namespace korvelt;
using namespace korvelt::testing;

// The sidebar's credentials reach the board through the installer's raw-REPL exchange; a
// missing port or a refusing board is one line, and the pass phrase is in none.
TEST(WifiInjection, TheInstallerWritesWlanJsonOverUsbOrSaysWhyNot) {
    ScratchDir dir;
    std::filesystem::create_directories(dir / "board");
    // One board serves all the cases, so a fault set in one would last into the next. That is why
    // "written" sends "refuse none" to lift the refusal of the case before it.
    FakeBoard board(dir / "ttyACM0");
    board.play_micropython(dir / "board");
    const std::string port = board.link().string();
    struct Case {
        const char* what;
        std::string port, fault;
        std::string error;  // "" when the board took the file
    };
    const Case cases[] = {
        {"no device", (dir / "ttyACM7").string(), "", (dir / "ttyACM7").string() + ": No such file or directory"},
        {"refused", port, "refuse wlan.json",
         "the board refused wlan.json on " + port + " (its reply is not shown: it may hold the pass phrase)"},
        {"written", port, "refuse none", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.fault.empty()) board.fault(c.fault);
        RecordingLinkHost host;
        auto reporter = std::make_shared<LinkReporter>(host);
        ::testing::internal::CaptureStdout();
        // The dollar sign, brace, space and single quotes would be altered or break the code if
        // the name or pass phrase were pasted unquoted into a shell command or a Python string.
        // The file read back at the end shows that they arrive unchanged.
        run_async_usb_injection(*reporter, dir.path(), c.port, "$HOME {", "hunter2 'secret'", Pacing(0.02));
        const std::string printed = ::testing::internal::GetCapturedStdout();
        // The worker's ring event is awaited before the log is read, as an earlier look could miss
        // the error line. The check below that it is the last event shows that nothing is reported
        // after it.
        ASSERT_TRUE(host.wait_for("ring READY"));
        const auto lines = host.events("log");
        if (c.error.empty()) {
            EXPECT_TRUE(lines.empty());
        } else {
            EXPECT_EQ(lines, std::vector<std::string>{"log err ❌ Brücken-Fehler bei WLAN-Injektion: " + c.error});
        }
        // Only the first word of the pass phrase is searched for, so a leak is found even if
        // quoting changed the rest.
        for (const std::string& e : host.events()) EXPECT_EQ(e.find("hunter2"), std::string::npos) << e;
        EXPECT_EQ(printed.find("hunter2"), std::string::npos) << printed;
        EXPECT_EQ(host.events().back(), "ring READY idle");
    }
    EXPECT_EQ(parse_json(read_file(dir / "board" / "wlan.json")),
              (Json{{"ssid", "$HOME {"}, {"password", "hunter2 'secret'"}}));
    // The \x04 is Ctrl-D, which makes the raw REPL run the code sent before it; without it the
    // reset would be sent but not executed.
    EXPECT_NE(board.received().find("import machine; machine.reset()\n\x04"), std::string::npos);
}
