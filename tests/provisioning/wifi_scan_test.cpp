// The desktop's Wi-Fi scan: what each system's tool output gives, and the nmcli, netsh and
// airport runs through the recording stand-in.

#include <gtest/gtest.h>

#include <utility>

#include "controller/hardware_network_manager.h"
#include "provisioning/wifi_scan.h"
#include "support/cpu_time.h"
#include "support/recording_link_host.h"
#include "support/scoped_env.h"
#include "support/tk_fixture.h"

using namespace korvelt;
using namespace korvelt::testing;
using Names = std::vector<std::string>;

namespace {

// "é" repeated: two bytes, one character each.
std::string e_acute(int count) {
    // The count is in characters, so e_acute(32) is 64 bytes long; a parser that cuts by bytes
    // gives a different name.
    std::string out;
    for (int i = 0; i < count; ++i) out += "\xc3\xa9";
    return out;
}

struct ParseCase {
    const char* what;
    WifiScan (*parse)(std::string_view);
    std::string output;
    Names names;
    bool fails;
};

// 100,000 lines: 50,000 names, each twice.
std::pair<std::string, Names> many_names() {
    std::pair<std::string, Names> out;
    for (int i = 0; i < 50000; ++i) out.second.push_back("Net" + std::to_string(i));
    // The whole list is written out twice, so each repeat stands 50,000 lines after its first. The
    // expected result is simply the first pass, in order.
    for (int pass = 0; pass < 2; ++pass)
        for (const std::string& name : out.second) out.first += name + "\n";
    return out;
}

TEST(WifiScanParsers, ReadEachToolsOutput) {
    const auto [many_lines, many] = many_names();
    // Two rows need care. In "Re\xff" "ef" the literal is split because the hex escape would
    // otherwise swallow the letters e and f. In the airport rows the name fills the first 32
    // characters, right-aligned: 23 blanks and "Reef Tank" make 32, and of 34 é the last two fall
    // away together with TAIL.
    const ParseCase cases[] = {
        {"nmcli: duplicates once at their first place, blanks skipped, names trimmed", parse_nmcli_networks,
         "Reef\n\n   \nLab 5G\r\n  Reef  \rreef\n", {"Reef", "Lab 5G", "reef"}, false},
        {"nmcli: terse escapes undone", parse_nmcli_networks, "Lab\\:2\nback\\\\slash\nodd\\x\n",
         {"Lab:2", "back\\slash", "odd\\x"}, false},
        {"nmcli: an emoji and non-breaking blanks", parse_nmcli_networks, "\xc2\xa0\xf0\x9f\x90\xa0 Tank\xe2\x80\x83\n",
         {"\xf0\x9f\x90\xa0 Tank"}, false},
        {"nmcli: output that is not UTF-8 gives nothing", parse_nmcli_networks, "Reef\nbad\xff\n", {}, true},
        {"netsh: SSID lines only, taken whole from the first colon", parse_netsh_networks,
         "Interface name : Wi-Fi\r\n    SSID 1 : Reef\r\n    Network type : Infrastructure\r\n    BSSID 1 : "
         "aa:bb\r\nSSID 2 : a:b:c\r\nSSID 3 :\r\nSSID 4 : Reef\r\n",
         {"Reef", "a:b:c"}, false},
        {"netsh: bytes that are not UTF-8 drop out", parse_netsh_networks, "SSID 1 : Re\xff" "ef\n", {"Reef"}, false},
        {"netsh: an SSID line without a colon ends the scan", parse_netsh_networks,
         "SSID 1 : First\nSSID broken\nSSID 2 : Never\n", {"First"}, true},
        {"airport: header skipped, 32 characters per name", parse_airport_networks,
         "                            SSID BSSID             RSSI\n"
         "                       Reef Tank aa:bb:cc:dd:ee:ff -51\n" +
             e_acute(34) + "TAIL\n                                 aa:bb -60\n",
         {"Reef Tank", e_acute(32)}, false},
        {"airport: a header alone gives nothing", parse_airport_networks, "Reef\n", {}, false},
        {"nmcli: 100,000 lines, each name twice", parse_nmcli_networks, many_lines, many, false},
    };
    for (const ParseCase& c : cases) {
        WifiScan scan;
        // CPU time of this thread is measured, so a busy machine does not fail the row. The bound
        // is there for the 100,000 lines, where comparing each name with all earlier ones would
        // cost far too much.
        EXPECT_LT(thread_cpu_time_of([&] { scan = c.parse(c.output); }).count(), 100) << c.what;
        EXPECT_EQ(scan.names, c.names) << c.what;
        // Names and failure are checked apart because a scan can have both: the netsh line without
        // a colon keeps "First" and still reports a failure.
        EXPECT_EQ(scan.failure.has_value(), c.fails) << c.what;
    }
}

TEST(WifiScanParsers, EachSystemItsTool) {
    EXPECT_EQ(wifi_tool_for("Linux"), WifiTool::nmcli);
    EXPECT_EQ(wifi_tool_for("Windows"), WifiTool::netsh);
    EXPECT_EQ(wifi_tool_for("Darwin"), WifiTool::airport);
    // The match is exact, case included: "linux" finds no tool although "Linux" does.
    for (const char* other : {"linux", "FreeBSD", ""}) EXPECT_EQ(wifi_tool_for(other), std::nullopt) << other;
    EXPECT_EQ(names_for_line({}), "[]");
    EXPECT_EQ(names_for_line({"a", "b c"}), "['a', 'b c']");
}

class WifiScanRun : public ::testing::Test {
protected:
    // The same file is overwritten on each call, so one test can feed several tools in turn. The
    // variable is set again to the same path.
    void output(const std::string& bytes) {
        write_file(scratch / "scan.txt", bytes);
        env.emplace_back(std::make_unique<ScopedEnv>("KORVELT_TEST_WIFI_OUTPUT", (scratch / "scan.txt").string()));
    }
    void mode(const std::string& m) {
        env.emplace_back(std::make_unique<ScopedEnv>("KORVELT_TEST_WIFI_MODE", m));
    }
    std::string calls() const { return read_file(scratch / "calls.log"); }

    ScratchDir scratch;
    // The initialiser uses scratch, so scratch must stay declared above env. The log variable is
    // entry 0, which the failure test relies on when it cuts the list back to one.
    std::vector<std::unique_ptr<ScopedEnv>> env = [this] {
        std::vector<std::unique_ptr<ScopedEnv>> e;
        e.emplace_back(std::make_unique<ScopedEnv>("KORVELT_TEST_WIFI_LOG", (scratch / "calls.log").string()));
        return e;
    }();
    RecordingLinkHost host;
    HardwareNetworkManager manager{host};
};

TEST_F(WifiScanRun, EachToolIsAskedWithItsOwnArguments) {
    // The last name holds characters that Tcl or a shell would act on; it must come back
    // unchanged, while the nmcli escape in the second is undone.
    output("Reef\nLab\\:2\na[exec touch x]{$HOME\n");
    EXPECT_EQ(manager.scan_wifi_linux(), (Names{"Reef", "Lab:2", "a[exec touch x]{$HOME"}));
    output("SSID 1 : Reef\n");
    EXPECT_EQ(manager.scan_wifi_windows(), (Names{"Reef"}));
    // 28 blanks and the four letters of "Reef" fill the 32-character name column; the line before
    // it is skipped as the header.
    output("header\n" + std::string(28, ' ') + "Reef aa:bb\n");
    EXPECT_EQ(manager.scan_wifi_macos(), (Names{"Reef"}));
    output("Tank\n");
    EXPECT_EQ(manager.scan_wifi_networks(), (Names{"Tank"}));  // this machine is a Linux one
    // One log line for each run, in order. The fourth repeats the first, which shows that
    // scan_wifi_networks chose nmcli.
    EXPECT_EQ(calls(), "-t -f SSID device wifi list\nwlan show networks\n-s\n-t -f SSID device wifi list\n");
}

TEST_F(WifiScanRun, AFailedScanSaysSoOnceAndGivesNothing) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string line;
    };
    // The reported byte counts from zero: "Reef\n" takes bytes 0 to 4, so the bad one is byte 5.
    // For the missing tool only the start of the line is fixed.
    const Case cases[] = {
        {"exit status", [&] { mode("fail"); }, "Linux WLAN Scan Fehler: exit status 8\n"},
        {"bad bytes", [&] { output("Reef\n\xff\n"); }, "Linux WLAN Scan Fehler: the output is not UTF-8 (byte 5)\n"},
        {"hang", [&] { mode("hang"); }, "Linux WLAN Scan Fehler: no answer within 300 ms; the tool was stopped\n"},
        {"missing", [&] { env.emplace_back(std::make_unique<ScopedEnv>("KORVELT_NMCLI", "/nonexistent/nmcli")); },
         "Linux WLAN Scan Fehler: "},
    };
    // The short limit keeps the hang case quick, and its message quotes this same number.
    manager.wifi_scan_timeout = std::chrono::milliseconds(300);
    for (const Case& c : cases) {
        c.arrange();
        ::testing::internal::CaptureStdout();
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(manager.scan_wifi_linux(), Names{}) << c.what;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << c.what;
        const std::string printed = ::testing::internal::GetCapturedStdout();
        // rfind with position 0 matches at the very start only, so this is a prefix test; the
        // newline count below then holds the report to a single line.
        EXPECT_EQ(printed.rfind(c.line, 0), 0u) << c.what << ": " << printed;
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << c.what;
        // Drops what this case arranged and keeps entry 0, the log path; otherwise the "fail" mode
        // would carry over into the next case.
        env.resize(1);
    }
}

}  // namespace
