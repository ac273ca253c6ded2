// The controller link's requests against the fake controller: what reaches the board, and
// how every kind of reply is reported.

#include <gtest/gtest.h>

#include <chrono>

#include "controller/controller_commands.h"
#include "controller/hardware_network_manager.h"
#include "controller/upload_document.h"
#include "support/fake_controller.h"
#include "support/recording_link_host.h"
#include "support/studio_exit.h"
#include "util/json_text.h"

using namespace korvelt;
using namespace korvelt::testing;
using namespace std::chrono_literals;

namespace {

// Calls the manager's operations and the free functions behind the window's upload and wipe, then
// compares two records: the requests the fake received and the events the recording host was
// given, kept as text lines in order. The manager's requests run on workers, so a test starts one,
// waits for the ring's return to READY and only then reads the events. Operations that stay silent
// are judged by what the fake received. Scripts sent to the fake decide its next answers, and
// loops reset it before a new script so that cases do not mix.
const char* const UPLOAD_OK = "log ok ✓ JSON Profile safely synchronized with Vantor flash storage.";
const char* const UNREACHABLE = "log err ❌ Connection timeout to ESP32: Node unreachable.";

class ControllerLink : public ::testing::Test {
protected:
    void SetUp() override {
        // Requests still on their way when the last test ends (a delayed answer) run on
        // detached workers: the program ends as the studio does, without the libraries' exit
        // handlers under them.
        end_like_the_studio();
        fake = &shared_fake_controller();
        // The blanks are deliberate: requests succeed only because the manager strips the field.
        host.set_field("  " + fake->host() + " ");
        host.mode = std::make_shared<Mode>("Grünes Riff 🐠");
        host.mode->steps.push_back(std::make_shared<Step>(480, std::vector<int>{0, 30, 0, 0, 10}));
        manager = std::make_unique<HardwareNetworkManager>(host);
    }

    // The events after the start of the request, up to the ring's return.
    std::vector<std::string> outcome() {
        EXPECT_TRUE(host.wait_for("ring READY")) << "the ring never went back to READY";
        std::vector<std::string> events = host.events();
        // An upload leaves four events, of which the first two are dropped and two remain. The min
        // keeps the erase inside the list when fewer events came.
        events.erase(events.begin(), events.begin() + std::min<size_t>(2, events.size()));  // ring busy, start line
        return events;
    }

    // Declared before the manager, which refers to it, and so destroyed after it.
    RecordingLinkHost host;
    FakeController* fake = nullptr;
    std::unique_ptr<HardwareNetworkManager> manager;
};

TEST_F(ControllerLink, TheUploadSendsTheActiveModeByteForByte) {
    ASSERT_TRUE(manager->execute_hybrid_upload());
    EXPECT_EQ(outcome(), (std::vector<std::string>{UPLOAD_OK, "ring READY idle"}));
    EXPECT_EQ(host.events()[0], "ring UPLOADING busy");
    EXPECT_EQ(host.events()[1], "log info Pumping multi-slot JSON payload to hardware via WLAN-Pump...");

    const auto sent = fake->requests("/api/presets");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].body, dump_compact(upload_document(*host.mode)));
    EXPECT_NE(sent[0].body.find("\"profile_name\": \"Grünes Riff 🐠\""), std::string::npos);
    EXPECT_NE(sent[0].headers.find("Content-Type: application/json\r\n"), std::string::npos);
    // With an Expect header the sender may wait for the board's go-ahead before sending the body.
    EXPECT_EQ(sent[0].headers.find("Expect"), std::string::npos);

    // A ready text goes as it is, with the same start line.
    host.clear();
    // The fake answers a body it cannot parse with invalid_json, which shows that the text was
    // neither checked nor changed on the way.
    ASSERT_TRUE(manager->execute_hybrid_upload(std::string("not {json")));
    EXPECT_EQ(outcome(), (std::vector<std::string>{"error Upload Fehler: invalid_json", "ring READY idle"}));
    EXPECT_EQ(fake->requests("/api/presets").back().body, "not {json");
}

TEST_F(ControllerLink, EveryUploadReplyTakesItsOwnPath) {
    struct Case {
        std::string script;  // a fake command, or "" for the board's own answer
        std::string outcome;
    };
    // The status decides success: a 200 is one even with an error field inside. On a failure the
    // message decides, so no_free_slots gives the same box for 409 and 500. A JSON object without
    // a message and a body that is not JSON have different texts. The reply is read up to 4194304
    // bytes (4 * 1024 * 1024); one more and its message is no longer used. Broken or missing
    // answers count as an unreachable board.
    const Case cases[] = {
        {"reply /api/presets 200 {\"error\": \"still fine\"}", UPLOAD_OK},
        {"reply /api/presets 409 {\"message\": \"no_free_slots\"}",
         "warning Preset Speicher voll: Es sind bereits 5 Profile auf dem Controller gespeichert."},
        {"reply /api/presets 500 {\"message\": \"no_free_slots\"}",
         "warning Preset Speicher voll: Es sind bereits 5 Profile auf dem Controller gespeichert."},
        {"reply /api/presets 400 {\"message\": \"[exec touch x]\"}", "error Upload Fehler: [exec touch x]"},
        {"reply /api/presets 400 {}", "error Upload Fehler: Unbekannter Fehler"},
        {"reply /api/presets 500 Internal Server Error",
         "error Upload Fehler: Der Controller hat einen unbekannten Fehler gemeldet."},
        {"reply /api/presets 500", "error Upload Fehler: Der Controller hat einen unbekannten Fehler gemeldet."},
        {"padded /api/presets 400 4194304 {\"message\": \"flash busy\"}", "error Upload Fehler: flash busy"},
        {"padded /api/presets 400 4194305 {\"message\": \"flash busy\"}",
         "error Upload Fehler: Der Controller hat einen unbekannten Fehler gemeldet."},
        {"garbage /api/presets", UNREACHABLE},
        {"close /api/presets", UNREACHABLE},
        {"stop", UNREACHABLE},
    };
    for (const Case& c : cases) {
        fake->reset();
        fake->command(c.script);
        host.clear();
        ASSERT_TRUE(manager->execute_hybrid_upload());
        // The box comes before the ring's return, and nothing claims a success that was none.
        EXPECT_EQ(outcome(), (std::vector<std::string>{c.outcome, "ring READY idle"})) << c.script;
    }
}

// A router's login page or a captive portal is no controller, whatever it names: every
// operation that would report a success names the address instead. Any other 200 is the
// board's success, whatever its body says.
TEST_F(ControllerLink, OnlyAnHtmlPageIsAnotherDevicesAnswer) {
    const std::string at = fake->host();
    const std::string why = "no controller at " + at + " (its answer is an HTML page)";
    struct Operation {
        std::string path;
        std::function<void()> run;
        std::string line;
    };
    const Operation operations[] = {
        {"/api/presets", [&] { manager->execute_hybrid_upload(); },
         "log err ❌ Connection timeout to ESP32 (" + at + "): Node unreachable."},
        {"/api/presets", [&] { run_window_upload(*manager->reporter(), at, std::nullopt, *host.mode, 0ms); },
         "log err ❌ Connection timeout to ESP32 (" + at + "): " + why},
        {"/api/delete_active_template", [&] { manager->delete_active_template(); }, "log err ❌ Wipe failed: " + why},
        {"/api/delete_schedule", [&] { run_controller_wipe(*manager->reporter(), at); },
         "log err ❌ Connection timeout to ESP32 (" + at + "): Node unreachable."},
    };
    struct Answer {
        const char* what;
        std::vector<std::string> scripts;  // "<path>" stands for the operation's path
        bool html;
    };
    // Type and body each suffice alone: an HTML type in mixed case wins over a JSON body, and a
    // doctype behind blanks wins over a JSON type. No body, plain text or an array is still a
    // success.
    const Answer answers[] = {
        {"a login page", {"html <path>"}, true},
        {"an HTML type", {"type <path> text/HTML;charset=utf-8", "reply <path> 200 {\"ok\": true}"}, true},
        {"a page of no type", {"type <path> application/json", "reply <path> 200  \t<!DOCTYPE html>"}, true},
        {"an empty body", {"reply <path> 200"}, false},
        {"plain text", {"type <path> text/plain", "reply <path> 200 stored"}, false},
        {"JSON of another shape", {"reply <path> 200 [1, 2]"}, false},
    };
    for (const Operation& op : operations) {
        for (const Answer& answer : answers) {
            SCOPED_TRACE(op.path + ": " + answer.what);
            fake->reset();
            // The loop takes each script by value because replace changes it; 6 is the length of
            // the placeholder.
            for (std::string script : answer.scripts) fake->command(script.replace(script.find("<path>"), 6, op.path));
            host.clear();
            op.run();
            ASSERT_TRUE(host.wait_for("ring READY"));
            EXPECT_EQ(host.events("log err"), answer.html ? std::vector<std::string>{op.line} : std::vector<std::string>{});
            // An HTML answer must give the error and no success line, and the others exactly the
            // reverse, so a double report fails too.
            EXPECT_EQ(host.events("log ok").size(), answer.html ? 0u : 1u);
        }
    }
}

TEST_F(ControllerLink, AnUploadToAHangingBoardGivesUpAfterFiveSeconds) {
    fake->command("hang /api/presets");
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(manager->execute_hybrid_upload());
    EXPECT_EQ(outcome(), (std::vector<std::string>{UNREACHABLE, "ring READY idle"}));
    const auto took = std::chrono::steady_clock::now() - start;
    // The lower bound shows that the time limit was waited out, not that the connection failed at
    // once; the upper one leaves room for a slow machine.
    EXPECT_GT(took, 4500ms);
    EXPECT_LT(took, 7000ms);
}

TEST_F(ControllerLink, AnUploadWithoutABoardAddressFailsWithoutSending) {
    host.mode = nullptr;  // no active mode: nothing happens at all
    // A missing mode makes the call return false. A useless address is found after the start, so
    // there the call returns true and the failure comes as an event.
    EXPECT_FALSE(manager->execute_hybrid_upload());
    EXPECT_TRUE(host.events().empty());

    host.mode = std::make_shared<Mode>();
    // Joined with the request path, a '#' would turn /api/presets into a fragment and a '?' into a
    // query, and another path would be requested.
    for (const std::string& field : {std::string("   "), fake->host() + "/api/reset#", fake->host() + "?x"}) {
        host.clear();
        host.set_field(field);
        ASSERT_TRUE(manager->execute_hybrid_upload());
        EXPECT_EQ(outcome(), (std::vector<std::string>{UNREACHABLE, "ring READY idle"})) << field;
    }
    EXPECT_TRUE(fake->records().empty());
}

TEST_F(ControllerLink, TemplateDeletionOutcomes) {
    struct Case {
        std::string script, line;
    };
    const Case cases[] = {
        {"", "log ok ✓ Success: Active JSON schedules purged from controller flash."},
        {"reply /api/delete_active_template 404 {}", "log err ❌ Delete request denied by controller firmware."},
        {"stop", "log err ❌ Wipe failed: "},
    };
    for (const Case& c : cases) {
        fake->reset();
        if (!c.script.empty()) fake->command(c.script);
        host.clear();
        manager->delete_active_template();
        // These two are read without waiting, so they have to be recorded before the call returns.
        EXPECT_EQ(host.events()[0], "ring SAVING busy");
        EXPECT_EQ(host.events()[1], "log info ⚡ Requesting hardware-level JSON profile wipe...");
        const auto rest = outcome();
        ASSERT_EQ(rest.size(), 2u) << c.script;
        EXPECT_EQ(rest[0].rfind(c.line, 0), 0u) << rest[0];
        EXPECT_EQ(rest[1], "ring READY idle");
    }
    // The failure names what went wrong.
    EXPECT_GT(host.events("log err ❌ Wipe failed: ")[0].size(), std::string("log err ❌ Wipe failed: ").size());
}

TEST_F(ControllerLink, WipeOutcomesAndNoFalseSuccess) {
    struct Case {
        std::string script, line;
    };
    const Case cases[] = {
        {"", "log ok ✓ Success: All slots successfully wiped from controller hardware."},
        {"reply /api/delete_schedule 404 {}", "log err ❌ Hardware error: Wipe packet rejected (Code: 404)."},
        {"stop", "log err ❌ Connection timeout to ESP32 (" + fake->host() + "): Node unreachable."},
    };
    for (const Case& c : cases) {
        fake->reset();
        if (!c.script.empty()) fake->command(c.script);
        host.clear();
        run_controller_wipe(*manager->reporter(), fake->host());
        // The function returns when the wipe is over, so draining the host is enough here. It
        // reports no busy ring or start line itself, which is why outcome() is not used.
        host.drain();
        EXPECT_EQ(host.events(), (std::vector<std::string>{c.line, "ring READY idle"})) << c.script;
    }
    fake->reset();
    EXPECT_TRUE(fake->records().empty()) << "reset clears the records";
}

TEST_F(ControllerLink, LiveControlSendsTheValuesAsGivenAndSaysNothing) {
    manager->send_live_override(Json::array({10, 20, 30, 40, 50}));
    manager->send_live_override(Json::array({1, 2, 3}));
    ASSERT_TRUE(fake->wait_for("/api/live_control", 2, 2s));
    std::vector<std::string> bodies;
    for (const auto& r : fake->requests("/api/live_control")) bodies.push_back(r.body);
    // Workers may arrive in either order. Sorted as text, "[1, 2" comes before "[10", since a
    // comma sorts before a zero.
    std::sort(bodies.begin(), bodies.end());
    EXPECT_EQ(bodies, (std::vector<std::string>{R"({"channels": [1, 2, 3]})", R"({"channels": [10, 20, 30, 40, 50]})"}));

    // A dead board costs the caller nothing and leaves no trace.
    fake->command("stop");
    const auto start = std::chrono::steady_clock::now();
    manager->send_live_override(Json::array({0, 0, 0, 0, 0}));
    // The request runs on a worker, so the caller is back within 20 ms even when the board is
    // gone. The pause afterwards gives a late error time to appear.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20ms);
    std::this_thread::sleep_for(200ms);
    host.drain();
    EXPECT_TRUE(host.events().empty());
}

TEST_F(ControllerLink, RequestsRunSideBySide) {
    fake->command("delay /api/live_control 1500");
    manager->send_live_override(Json::array({1, 1, 1, 1, 1}));
    manager->send_live_override(Json::array({2, 2, 2, 2, 2}));
    // Both have reached the board while the first still waits for its answer.
    EXPECT_TRUE(fake->wait_for("/api/live_control", 2, 700ms));
}

TEST_F(ControllerLink, StreamAndClockPushReachTheBoardSilently) {
    struct Case {
        std::vector<double> levels;
        const char* datagram;
    };
    // Levels are percent scaled to 1023 and rounded: 50 gives 511.5 and is sent as 512, 25 gives
    // 255.75 and is sent as 256. Missing channels are sent as 0 and a sixth is dropped. Levels are
    // not limited to 100, so 110 becomes 1125.
    const Case cases[] = {
        {{0, 50, 100, 25, 75}, R"({"cmd": "live_stream", "ch": [0, 512, 1023, 256, 767]})"},
        {{100, 100}, R"({"cmd": "live_stream", "ch": [1023, 1023, 0, 0, 0]})"},
        {{110, 1, 2, 3, 4, 99}, R"({"cmd": "live_stream", "ch": [1125, 10, 20, 31, 41]})"},
    };
    for (const Case& c : cases) {
        fake->reset();
        manager->send_simulation_stream(c.levels);
        ASSERT_TRUE(fake->wait_for_datagrams(1, 2s));
        EXPECT_EQ(fake->datagrams(), std::vector<std::string>{c.datagram});
    }

    // A fixed clock makes the body predictable, and its .9 shows that the seconds are cut off, not
    // rounded up.
    manager->wall_clock = [] { return 1700000000.9; };
    manager->sync_hardware_time();
    ASSERT_TRUE(fake->wait_for("/api/sync_time", 1, 2s));
    EXPECT_EQ(fake->requests("/api/sync_time")[0].body, R"({"timestamp": 1700000000})");
    host.drain();
    EXPECT_TRUE(host.events().empty());
}

TEST_F(ControllerLink, TheTargetAddressIsTheFieldStripped) {
    EXPECT_EQ(manager->get_target_ip(), fake->host());
    host.set_field(" \t ");
    // A blank field and a missing one differ: blank gives an empty address, missing gives the
    // default.
    EXPECT_EQ(manager->get_target_ip(), "");
    host.set_field(std::nullopt);  // no field yet: the default address
    EXPECT_EQ(manager->get_target_ip(), fake->host());

    EXPECT_FALSE(manager->controller_ip());
    EXPECT_FALSE(manager->is_scanning());
    EXPECT_EQ(manager->config_path, std::filesystem::path(getenv("HOME")) / ".wifi_config.json");
}

TEST_F(ControllerLink, AWorkerOutlivingTheManagerReportsToNobody) {
    fake->command("delay /api/presets 300");
    ASSERT_TRUE(manager->execute_hybrid_upload());
    // The manager goes while its request is still waiting for an answer. The worker has to finish
    // without touching it or the host.
    manager.reset();
    ASSERT_TRUE(fake->wait_for("/api/presets", 1, 2s));
    // Longer than the 300 ms delay, so the answer has arrived before the events are counted.
    std::this_thread::sleep_for(500ms);
    host.drain();
    EXPECT_EQ(host.events().size(), 2u);  // the start only
}

}  // namespace
