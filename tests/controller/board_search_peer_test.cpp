// The board search against fake controllers on loopback: the two probes over scripted
// replies, the start-up discovery's roads and the time sync with its re-search. The shared
// fake holds the default address, which is never probed; boards of the sweep are more
// fakes on other 127.0.0.x addresses, on the same port.

#include <gtest/gtest.h>

#include <chrono>

#include "controller/board_discovery.h"
#include "controller/board_probes.h"
#include "controller/time_sync.h"
#include "support/fake_controller.h"
#include "support/recording_search_host.h"
#include "support/private_network.h"
#include "support/scoped_env.h"

using namespace korvelt;
using namespace korvelt::testing;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// Each test gets its own recording host and reporter, while the fake at the default address is
// shared and not owned here. Tests start a search or sync through the reporter, wait for an event
// on the host and then compare the recorded events, because the work goes on after the starting
// call returns.
class BoardSearch : public ::testing::Test {
protected:
    void SetUp() override {
        fake = &shared_fake_controller();  // the default address: never probed
        reporter = std::make_shared<BoardSearchReporter>(host);
    }
    // The host is a member and dies with the fixture, so the reporter is detached from it first.
    void TearDown() override { reporter->detach(); }

    // A board of the sweep at 127.0.0.<n>.
    std::unique_ptr<FakeController> board(int n) {
        // The number is the last part of the address and also what the probes take, so board(30)
        // is the one that identity_probe(sweep, 30) contacts. The caller must keep the pointer,
        // since the board goes away with it.
        return std::make_unique<FakeController>("127.0.0." + std::to_string(n), fake->http_port());
    }
    static SweepPlan plan(SweepKind kind) {
        const auto found = plan_sweep(kind);
        EXPECT_TRUE(found);
        // EXPECT does not stop the function, so an empty plan stands in for a missing one instead
        // of reading an empty optional.
        return found.value_or(SweepPlan{});
    }
    std::vector<std::string> lines() { return host.events("log "); }

    FakeController* fake = nullptr;
    RecordingSearchHost host;
    BoardSearchReporterPtr reporter;
};

// Covers which replies identify a board. The id is "hardware_id", or the MAC address under either
// of its two keys when that is missing or empty, and it is put in upper case. A missing network
// name becomes "Unknown-WLAN", but an empty one stays empty. An HTML content type, a chunked
// reply, a 404 or a reply without an id is a miss even where the body looks right.
TEST_F(BoardSearch, TheIdentityProbeOverScriptedReplies) {
    auto peer = board(30);
    struct Case {
        std::vector<std::string> script;  // commands for /api/hardware_id
        // No id means that the row expects a miss; the network name is then not looked at.
        std::optional<std::string> id, ssid;
    };
    const std::string path = " /api/hardware_id";
    const Case cases[] = {
        {{}, "KV-FAKE-127.0.0.30", "FakeNet"},
        {{"reply" + path + " 200 {\"mac\": \"ab:cd\"}", "type" + path + " Text/HTML"}, {}, {}},
        {{"reply" + path + " 200 {\"mac\": \"ab:cd\"}"}, "AB:CD", "Unknown-WLAN"},
        {{"reply" + path + " 200 {\"hardware_id\": \"\", \"mac_address\": \"cc:dd\"}"}, "CC:DD", "Unknown-WLAN"},
        {{"reply" + path + " 200 {\"tier\": \"mini\"}"}, {}, {}},
        {{"reply" + path + " 200 {\"hardware_id\": \"kv-9\"}", "chunked" + path}, {}, {}},
        {{"reply" + path + " 200 {\"hardware_id\": \"KV-9\", \"ssid\": \"\"}"}, "KV-9", ""},
        {{"reply" + path + " 404 {\"hardware_id\": \"KV-9\", \"tier\": 1}"}, {}, {}},
        {{"garbage" + path}, {}, {}},
    };
    const SweepPlan sweep = plan(SweepKind::DISCOVERY);
    for (const Case& c : cases) {
        // Scripted replies stay in force until a reset, so without it the HTML type of the second
        // row would also spoil the third.
        peer->reset();
        for (const std::string& line : c.script) peer->command(line);
        const auto hit = identity_probe(sweep, 30);
        const std::string what = c.script.empty() ? "the board's own answer" : c.script.front();
        // Asserted because the lines below dereference both the hit and the expected id; rows that
        // expect a miss leave the loop right after.
        ASSERT_EQ(hit.has_value(), c.id.has_value()) << what;
        if (!hit) continue;
        EXPECT_EQ(hit->ip, "127.0.0.30");
        EXPECT_EQ(hit->hardware_id, *c.id) << what;
        EXPECT_EQ(hit->ssid, *c.ssid) << what;
    }
    EXPECT_FALSE(identity_probe(sweep, 31)) << "nobody listens there";
}

// The probe reads until the peer closes or falls silent, so even a complete reply costs the full
// wait if the connection stays open. An endless reply never falls silent and needs a bound of its
// own.
TEST_F(BoardSearch, TheIdentityProbeWaitsHalfASecondForSilenceAndBoundsAnEndlessReply) {
    auto peer = board(30);
    const SweepPlan sweep = plan(SweepKind::DISCOVERY);
    struct Case {
        const char* script;
        bool hit;
        std::chrono::milliseconds at_least, at_most;
    };
    // The lower limits sit a little under the half second to allow for timer tolerance, and the
    // upper ones leave room for a slow machine. The endless reply has no lower limit because the
    // probe may give up on it early.
    const Case cases[] = {
        {"hang /api/hardware_id", false, 450ms, 1000ms},
        {"hold /api/hardware_id", true, 450ms, 1000ms},  // the whole reply, then the line stays open
        {"endless /api/hardware_id", false, 0ms, 2500ms},
    };
    for (const Case& c : cases) {
        peer->reset();
        peer->command(c.script);
        const auto start = Clock::now();
        EXPECT_EQ(identity_probe(sweep, 30).has_value(), c.hit) << c.script;
        const auto took = Clock::now() - start;
        EXPECT_GE(took, c.at_least) << c.script;
        EXPECT_LE(took, c.at_most) << c.script;
    }
}

// This probe is much cruder than the identity probe: it looks for "tier" in what a single read
// returns and ignores the status, so a 404 with that word is a hit. A reply that brings the word
// late, or behind 120 bytes of padding, is a miss.
TEST_F(BoardSearch, ThePresenceProbeLooksForTierInOneShortRead) {
    auto peer = board(30);
    const SweepPlan sweep = plan(SweepKind::RESEARCH);
    struct Case {
        std::vector<std::string> script;  // for /api/telemetry
        bool hit;
    };
    const Case cases[] = {
        {{}, true},
        {{"reply /api/telemetry 404 {\"tier\": \"mini\"}"}, true},
        {{"reply /api/telemetry 200 {\"ok\": true}"}, false},
        {{"split /api/telemetry 40 100"}, false},  // "tier" only comes after the pause
        {{"reply /api/telemetry 200 {\"pad\": \"" + std::string(120, 'x') + "\", \"tier\": 1}"}, false},
        {{"hang /api/telemetry"}, false},
    };
    for (const Case& c : cases) {
        peer->reset();
        for (const std::string& line : c.script) peer->command(line);
        const auto start = Clock::now();
        EXPECT_EQ(presence_probe(sweep, 30).has_value(), c.hit) << (c.script.empty() ? "own" : c.script.front());
        // The limit holds for every row, the silent peer included, which keeps this probe below
        // the half second that the identity probe waits.
        EXPECT_LT(Clock::now() - start, 300ms);
    }
}

// The two sweeps differ here: discovery leaves out both the default address and
// DISCOVERY_SKIP_HOST, the re-search just the default address. The plans are made after the
// variable is set, so they can take it into account.
TEST_F(BoardSearch, SkippedAddressesAreNeverContacted) {
    auto skipped = board(9);
    const ScopedEnv skip("DISCOVERY_SKIP_HOST", "127.0.0.9");
    EXPECT_FALSE(identity_probe(plan(SweepKind::DISCOVERY), 9));
    EXPECT_FALSE(identity_probe(plan(SweepKind::DISCOVERY), 2)) << "the default address";
    // A live board listens at both addresses, so the misses above cannot come from a dead address.
    // The empty request logs show that no request for an identity arrived.
    EXPECT_TRUE(skipped->requests("/api/hardware_id").empty());
    EXPECT_TRUE(fake->requests("/api/hardware_id").empty());
    // The re-search contacts the skip host, but never the default address.
    EXPECT_EQ(presence_probe(plan(SweepKind::RESEARCH), 9), "127.0.0.9");
    EXPECT_FALSE(presence_probe(plan(SweepKind::RESEARCH), 2));
    EXPECT_TRUE(fake->requests("/api/telemetry").empty());
}

TEST_F(BoardSearch, DiscoveryTakesTheLowestBoardAndShowsItBeforeTheRelabel) {
    auto fast = board(20);
    auto slow = board(7);
    // The delay has to stay under the half second that the identity probe waits, or this board
    // would count as silent.
    slow->command("delay /api/hardware_id 300");
    slow->command("reply /api/hardware_id 200 {\"hardware_id\": \"kv-7\", \"ssid\": \"HomeNet\"}");
    const auto record = std::make_shared<DiscoveryRecord>();
    start_board_discovery(reporter, record);
    // The flag must already be up when the call returns, so that a caller can see the run from the
    // start.
    EXPECT_TRUE(record->discover_running);
    // The relabel is the last event of a run. Waiting for it lets the checks below read a finished
    // record, which also means that both flags must be down before it is sent.
    ASSERT_TRUE(host.wait_for("relabel", 5s));

    EXPECT_EQ(record->controller_ip.get(), "127.0.0.7");
    EXPECT_EQ(record->hardware_id.get(), "KV-7") << "the chosen board's identity, not the fast one's";
    EXPECT_EQ(record->detected_board_ssid.get(), "HomeNet");
    EXPECT_EQ(record->real_ssid.get(), "HomeNet");
    EXPECT_TRUE(record->board_found);
    EXPECT_FALSE(record->discover_running);
    EXPECT_FALSE(record->radar_running_lock);
    // The order is part of the contract: the address and the headers are shown and flushed before
    // the log lines, and the relabel closes the run.
    EXPECT_EQ(host.events(), (std::vector<std::string>{
                                 "found 127.0.0.7",
                                 "headers Network:|HomeNet",
                                 "flush",
                                 "log ok 📡 Wi-Fi Radar: Vantor Mini successfully located at 127.0.0.7",
                                 "log ok 🔌 Interface Status: Connected via Wi-Fi Connection",
                                 "log info 📝 Configuration address field locked to 127.0.0.7",
                                 "relabel",
                             }));
}

TEST_F(BoardSearch, DiscoveryWithoutABoard) {
    struct Case {
        std::optional<std::string> serial_port;
        std::string controller_ip;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {std::nullopt, "127.0.0.1", {"log warn 📡 Wi-Fi Radar: Controller not found. Using default IP fields."}},
        {"/dev/ttyACM0",
         "127.0.0.2",
         {"log warn 📡 Wi-Fi Radar: Network connection unreachable.",
          "log ok 🔌 Interface Status: Connected via USB-Serial Cable (ttyACM0)",
          "log info 📝 Configuration address field locked to 127.0.0.2 (USB-REPL)"}},
    };
    for (const Case& c : cases) {
        // Otherwise the relabel of the previous row would satisfy the wait below before the new
        // run has finished.
        host.clear();
        host.serial_port = c.serial_port;
        const auto record = std::make_shared<DiscoveryRecord>();
        start_board_discovery(reporter, record);
        ASSERT_TRUE(host.wait_for("relabel", 5s));
        EXPECT_EQ(record->controller_ip.get(), c.controller_ip);
        EXPECT_FALSE(record->board_found);
        std::vector<std::string> expected{"headers |"};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        expected.push_back("relabel");
        EXPECT_EQ(host.events(), expected);
    }
}

TEST_F(BoardSearch, DiscoveryOnTheFallbackPrefixAndAfterAFailure) {
    // The checks below run just where this returns true; elsewhere the test ends here without
    // checking anything. With no default route and both variables unset, there is no own network
    // to search, and the sweep has to use the fallback prefix.
    if (!inside_private_network(PrivateNetwork::LOOPBACK_ONLY)) return;  // no default route there
    auto peer = board(7);
    const ScopedEnv no_probe_host("ADDRESS_PROBE_HOST", std::nullopt);
    const ScopedEnv no_prefix("KORVELT_DISCOVERY_SUBNET_PREFIX", std::nullopt);
    auto record = std::make_shared<DiscoveryRecord>();
    start_board_discovery(reporter, record, {0ms});
    ASSERT_TRUE(host.wait_for("relabel", 5s));
    EXPECT_EQ(record->controller_ip.get(), "127.0.0.7");

    // A miss whose port record fails: the run still ends, flags down, relabel last.
    peer->command("stop");
    // Removes the first run's relabel, which would otherwise end the next wait at once.
    host.clear();
    // With the board stopped the run goes on to the serial port, and that step now fails. The
    // failure must not leave a flag up, because the run would then look as if it never ended.
    host.port_fails = true;
    record = std::make_shared<DiscoveryRecord>();
    start_board_discovery(reporter, record);
    ASSERT_TRUE(host.wait_for("relabel", 5s));
    EXPECT_FALSE(record->discover_running);
    EXPECT_FALSE(record->radar_running_lock);
    EXPECT_EQ(host.events().back(), "relabel");
}

// With no discovery settings, the LAN of the default route is searched.
TEST_F(BoardSearch, WithDefaultSettingsTheDefaultRoutesNetworkIsSearched) {
    if (!inside_private_network()) return;
    const ScopedEnv no_probe_host("ADDRESS_PROBE_HOST", std::nullopt);
    const ScopedEnv no_prefix("KORVELT_DISCOVERY_SUBNET_PREFIX", std::nullopt);
    // With the fallback prefix unset as well, a hit can come just from the network of the default
    // route.
    const ScopedEnv no_fallback("FALLBACK_SUBNET_PREFIX", std::nullopt);
    EXPECT_EQ(own_address(), PRIVATE_OWN_ADDRESS);
    FakeController lan_board(PRIVATE_BOARD_ADDRESS, fake->http_port());

    const auto record = std::make_shared<DiscoveryRecord>();
    start_board_discovery(reporter, record, {0ms});
    ASSERT_TRUE(host.wait_for("relabel", 20s));
    EXPECT_EQ(record->controller_ip.get(), PRIVATE_BOARD_ADDRESS);
    EXPECT_TRUE(record->board_found);

    host.clear();
    send_time_to_board(reporter, Json{{"cmd", "sync_time"}, {"year", 2026}, {"month", 7}, {"day", 3}, {"hour", 9},
                                      {"minute", 5}, {"second", 1}},
                       "127.0.0.40");
    ASSERT_TRUE(host.wait_for("log ok ✓ Hardware: Time synced after IP recovery", 20s));
    EXPECT_EQ(host.events("field"), std::vector<std::string>{"field " + PRIVATE_BOARD_ADDRESS});
}

// One sync, drained to its last line.
std::vector<std::string> sync_lines(RecordingSearchHost& host, const BoardSearchReporterPtr& reporter,
                                    const std::string& target, const std::string& last_line_prefix) {
    // Earlier events are cleared so that the wait cannot match a line of the sync before.
    host.clear();
    send_time_to_board(reporter, Json{{"cmd", "sync_time"}, {"year", 2026}, {"month", 7}, {"day", 3}, {"hour", 9},
                                      {"minute", 5}, {"second", 1}},
                       target);
    EXPECT_TRUE(host.wait_for(last_line_prefix, 8s)) << target;
    // The wait ends at the first matching line. Draining afterwards brings in whatever is still
    // queued, so a surplus line shows up in the comparison.
    host.drain();
    return host.events();
}

// Success is decided by the HTTP status, not by the clock values sent back. A 200 without a usable
// "rtc" gives a warning and still counts as synced, while a 404 or 500 gives one warning and no
// success line.
TEST_F(BoardSearch, TheTimeSyncReportsWhatTheBoardAnswered) {
    const std::string synced = "log ok ✓ Hardware: Time synced to Vantor (127.0.0.2).";
    struct Case {
        const char* script;
        std::vector<std::string> lines;
    };
    // A null script leaves the fake's own answer in place. The "rtc" list needs seven entries, so
    // the row with three reports a readback error.
    const Case cases[] = {
        {nullptr, {"log ok ⏰ Vantor RTC gesetzt: 09:05:01 03.07.2026", synced}},
        {"reply /api/sync_time 200 {}", {"log warn ⚠ Vantor Antwort ohne RTC Readback.", synced}},
        {"reply /api/sync_time 200 {\"rtc\": null}", {"log warn ⚠ Vantor Antwort ohne RTC Readback.", synced}},
        {"reply /api/sync_time 200 {\"rtc\": [2026, 7, 3]}", {"log warn ⚠ RTC Readback Fehler: rtc has 3 entries, not 7", synced}},
        {"reply /api/sync_time 404 {}", {"log warn ⚠ Time Sync HTTP 404 (127.0.0.2)"}},
        {"reply /api/sync_time 500 oops", {"log warn ⚠ Time Sync HTTP 500 (127.0.0.2)"}},
    };
    for (const Case& c : cases) {
        fake->reset();
        if (c.script) fake->command(c.script);
        // Twenty bytes of the last line are enough to wait for. For the success line they end
        // after "Hardware:", as the check mark takes three bytes, and they do not match the clock
        // line before it.
        const std::string last = c.lines.back().substr(0, 20);
        EXPECT_EQ(sync_lines(host, reporter, "127.0.0.2", last), c.lines) << (c.script ? c.script : "own");
    }
    EXPECT_TRUE(fake->requests("/api/telemetry").empty()) << "an answer is never followed by a search";
    const auto body = fake->requests("/api/sync_time").back();
    EXPECT_NE(body.headers.find("application/json"), std::string::npos);
}

TEST_F(BoardSearch, ABoardThatMovedIsFoundAgainAndSyncedThere) {
    auto fast = board(20);
    auto slow = board(7);
    slow->command("delay /api/telemetry 15");
    const auto lines = sync_lines(host, reporter, "127.0.0.40", "log ok ✓ Hardware: Time synced after IP recovery");
    ASSERT_EQ(lines.size(), 4u);
    // Just the start is compared, because the reason that follows is the connection's own error
    // text.
    EXPECT_EQ(lines[0].rfind("log warn ⚠ Time Sync failed (127.0.0.40), searching controller: ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "field 127.0.0.7") << "the field moves before the line that reports it";
    EXPECT_EQ(lines[2], "log ok 📶 [GUI] IP-Feld automatisch auf neue Heimnetz-IP 127.0.0.7 umgestellt!");
    EXPECT_EQ(lines[3], "log ok ✓ Hardware: Time synced after IP recovery (127.0.0.7).");
    ASSERT_EQ(slow->requests("/api/sync_time").size(), 1u);
    // The repeated request must carry the original payload unchanged, with its keys in the order
    // they were given.
    EXPECT_EQ(slow->requests("/api/sync_time")[0].body,
              R"({"cmd": "sync_time", "year": 2026, "month": 7, "day": 3, "hour": 9, "minute": 5, "second": 1})");
    EXPECT_TRUE(fast->requests("/api/sync_time").empty());

    // Found, but the board refuses the repeated request: that is the last line.
    slow->command("reply /api/sync_time 500 {}");
    // The search succeeds again, so the refusal has to name the new address, not the one the sync
    // began with.
    const auto refused = sync_lines(host, reporter, "127.0.0.40", "log warn ⚠ Time Sync HTTP 500 (127.0.0.7)");
    EXPECT_EQ(refused.back(), "log warn ⚠ Time Sync HTTP 500 (127.0.0.7)");
}

TEST_F(BoardSearch, NoBoardAnywhereAndAFieldThatIsNoAddress) {
    const auto lines = sync_lines(host, reporter, "127.0.0.40", "log err");
    // One line for the failed request and one for the failed search. The address field stays as it
    // was because no board was found to replace it.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "log err ❌ Connection timeout to ESP32 (127.0.0.40): Node unreachable.");
    EXPECT_TRUE(host.events("field").empty());

    // A field text that would name another path is a failed request, never sent.
    const auto refused = sync_lines(host, reporter, "127.0.0.2/api/reset?x=", "log err");
    // Put into a URL as it stands, this text would lead to /api/reset on a live board. It is
    // refused before any connection, then treated like other failures: a search follows, and the
    // error line ends it.
    EXPECT_EQ(refused[0], "log warn ⚠ Time Sync failed (127.0.0.2/api/reset?x=), searching controller: "
                          "not a controller address");
    EXPECT_TRUE(fake->requests("/api/reset").empty());
    EXPECT_TRUE(fake->requests("/api/sync_time").empty());
}

// The 200 ms delay keeps the first sync open while the second one starts, so the two overlap.
// Neither may swallow the other's lines or request, hence two of each.
TEST_F(BoardSearch, TwoSyncsAtOnceEachReportWhole) {
    fake->command("delay /api/sync_time 200");
    host.clear();
    const Json payload{{"cmd", "sync_time"}, {"year", 2026}, {"month", 7}, {"day", 3}, {"hour", 9}, {"minute", 5},
                       {"second", 1}};
    send_time_to_board(reporter, payload, "127.0.0.2");
    send_time_to_board(reporter, payload, "127.0.0.2");
    // wait_for returns at the first match and cannot count, so the loop counts the success lines
    // itself. Waiting for an event that does not come serves as a 20 ms pause, and the deadline
    // ends the loop if a line is missing.
    const auto deadline = Clock::now() + 5s;
    while (host.events("log ok ✓").size() < 2 && Clock::now() < deadline) host.wait_for("never", 20ms);
    EXPECT_EQ(host.events("log ok ⏰ Vantor RTC gesetzt").size(), 2u);
    EXPECT_EQ(host.events("log ok ✓ Hardware: Time synced to Vantor (127.0.0.2).").size(), 2u);
    EXPECT_EQ(fake->requests("/api/sync_time").size(), 2u);
}

}  // namespace
