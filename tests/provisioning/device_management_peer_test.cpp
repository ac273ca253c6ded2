// The board operations of the system management against the fake controller: every
// controller behaviour against both the identity refresh and the soft reset.

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <thread>

#include "provisioning/device_management.h"
#include "support/fake_controller.h"
#include "support/recording_management_host.h"

using namespace korvelt;
using namespace korvelt::testing;
using namespace std::chrono_literals;

namespace {

// The refresh asks on a worker and hands its answer to the host's thread: drained here.
void refresh_and_wait(DeviceManagement& management, RecordingManagementHost& host) {
    management.refresh_device_state();
    // The limit only keeps a refresh that never ends from hanging the run. It lies well above the
    // 4 s the table test allows, so a slow refresh is reported there as a failed check.
    const auto deadline = std::chrono::steady_clock::now() + 8s;
    while (management.refreshing() && std::chrono::steady_clock::now() < deadline) {
        host.drain();
        std::this_thread::sleep_for(5ms);
    }
}

// One row drives two calls on the same host, first the refresh and then the soft reset, so a
// behaviour and both its outcomes stay together.
struct Behaviour {
    const char* what;
    // An unset address and an empty one are separate rows. The word "fake" is replaced by the
    // fake's host when the row runs, and it also decides whether a request is expected at all.
    std::optional<std::string> address;  // "fake": the fake's own
    std::vector<std::string> scripts;    // fake commands
    // The prefix "identity " selects the check: with it the text must be the host's only event,
    // without it the text must be all that was printed, less the newline.
    std::string refresh;                 // the printed line, or "identity <id>|<ssid>" when stored
    std::vector<std::string> reset_log;  // after "log info 🔄 Soft Reset angefordert"
};

TEST(BoardOperations, EachControllerBehaviourAgainstRefreshAndReset) {
    FakeController& fake = shared_fake_controller();
    const std::string sending = "log info ⚡ Sending reboot command to " + fake.host() + "...";
    const std::string no_address = "log err ❌ No controller IP available.";
    const std::string foreign = "no controller at " + fake.host() + " (its answer is an HTML page)";
    const std::string rebooting = "log ok ✅ Controller reboot initiated.";
    // The client's own texts for a time-out and for a connection closed without a reply.
    const std::string timeout = curl_easy_strerror(CURLE_OPERATION_TIMEDOUT),
                      nothing = curl_easy_strerror(CURLE_GOT_NOTHING);
    // In the identity rows a missing hardware_id becomes UNKNOWN, while a member that is no string
    // is kept as its JSON text: 7 gives "7", null gives "null" and {"a": [1]} stays as written.
    // The address "a/b?c" is not empty, so the sending line is logged before the address is
    // refused, whereas the three rows without a usable address never log it.
    const Behaviour behaviours[] = {
        {"never written", std::nullopt, {}, "📡 Kein Controller IP vorhanden", {no_address}},
        {"empty", "", {}, "📡 Kein Controller IP vorhanden", {no_address}},
        {"0.0.0.0", "0.0.0.0", {}, "📡 Kein Controller IP vorhanden", {no_address}},
        {"no address at all", "a/b?c", {}, "❌ DEVICE STATE ERROR: not a controller address",
         {"log info ⚡ Sending reboot command to a/b?c...", "log err ❌ Soft reset failed: not a controller address"}},
        {"the board's own answer", "fake", {}, "identity KV-FAKE-" + fake.host() + "|FakeNet",
         {sending, "log ok ✅ Controller reboot initiated."}},
        {"no hardware_id, a lower-case id kept, other members as JSON",
         "fake",
         {R"(reply /api/hardware_id 200 {"ssid": "Reef"})"},
         "identity UNKNOWN|Reef",
         {sending, "log ok ✅ Controller reboot initiated."}},
        {"lower case", "fake", {R"(reply /api/hardware_id 200 {"hardware_id": "kv-ab12", "ssid": 7})"},
         "identity kv-ab12|7", {sending, "log ok ✅ Controller reboot initiated."}},
        {"not text", "fake", {R"(reply /api/hardware_id 200 {"hardware_id": {"a": [1]}, "ssid": null})"},
         R"(identity {"a": [1]}|null)", {sending, "log ok ✅ Controller reboot initiated."}},
        {"404 and 500", "fake", {"reply /api/hardware_id 404 {}", "reply /api/reset 500 {}"},
         "❌ DEVICE STATE ERROR: HTTP 404", {sending, "log warn ⚠️ Controller returned HTTP 500"}},
        // An HTML page is no controller's answer, whatever it names.
        {"a router's page", "fake", {"html /api/hardware_id", "html /api/reset"},
         "❌ DEVICE STATE ERROR: " + foreign, {sending, "log err ❌ Soft reset failed: " + foreign}},
        {"a page of no HTML type", "fake", {"reply /api/hardware_id 200 <html>", "reply /api/reset 200 \t<!DOCTYPE html>"},
         "❌ DEVICE STATE ERROR: " + foreign, {sending, "log err ❌ Soft reset failed: " + foreign}},
        // Any other 200 is the board's: the reset took, the identity without members did not.
        {"an array, an empty body", "fake", {"reply /api/hardware_id 200 [1, 2]", "reply /api/reset 200"},
         "❌ DEVICE STATE ERROR: the reply is no JSON object: [1, 2]", {sending, rebooting}},
        {"plain text", "fake",
         {"type /api/hardware_id text/plain", "reply /api/hardware_id 200 null", "type /api/reset text/plain",
          "reply /api/reset 200 reboot started"},
         "❌ DEVICE STATE ERROR: the reply is no JSON object: null", {sending, rebooting}},
        {"stalled past 3 s", "fake", {"hang /api/hardware_id", "hang /api/reset"},
         "❌ DEVICE STATE ERROR: " + timeout, {sending, "log err ❌ Soft reset failed: " + timeout}},
        {"closed unanswered", "fake", {"close /api/hardware_id", "close /api/reset"},
         "❌ DEVICE STATE ERROR: " + nothing, {sending, "log err ❌ Soft reset failed: " + nothing}},
    };
    for (const Behaviour& b : behaviours) {
        SCOPED_TRACE(b.what);
        // The reset has to come before the row's scripts. The fake serves every row, and both the
        // scripted replies and the request counts below must start afresh.
        fake.reset();
        for (const std::string& s : b.scripts) fake.command(s);
        RecordingManagementHost host;
        host.address = b.address == "fake" ? std::optional<std::string>(fake.host()) : b.address;
        DeviceManagement management(host);

        ::testing::internal::CaptureStdout();
        const auto started = std::chrono::steady_clock::now();
        refresh_and_wait(management, host);
        const auto refresh_took = std::chrono::steady_clock::now() - started;
        const std::string printed = ::testing::internal::GetCapturedStdout();
        // rfind with position 0 can match only at the start, so this asks whether the text begins
        // with the prefix: true for "identity kv-ab12|7", false for a line that starts with ❌.
        const bool stored = b.refresh.rfind("identity ", 0) == 0;
        if (stored) {
            // The whole event list is compared, so a successful refresh may not log anything
            // either. This has to be checked before the soft reset adds its log lines to the same
            // host.
            EXPECT_EQ(host.events(), std::vector<std::string>{b.refresh});
            EXPECT_EQ(printed.rfind("🔥 DEVICE STATE UPDATED: {", 0), 0u) << printed;
        } else {
            EXPECT_TRUE(host.events().empty());  // nothing kept, nothing logged
            EXPECT_EQ(printed, b.refresh + "\n");
        }
        // The stalled row waits out the client's 3 s limit, which leaves one second for the
        // worker, the draining and a slow machine.
        EXPECT_LT(refresh_took, 4s);

        // Nothing is drained after this call, so the log lines of the reset must have reached the
        // host by the time it returns.
        management.soft_reset();
        std::vector<std::string> log{"log info 🔄 Soft Reset angefordert"};
        log.insert(log.end(), b.reset_log.begin(), b.reset_log.end());
        // The filter is needed because a stored identity from the refresh is still among the
        // host's events.
        const auto events = host.events("log");
        EXPECT_EQ(events, log);

        // Exactly one request for each operation shows that a 500, a time-out or a closed
        // connection is not tried again. The rows without a usable address, "a/b?c" among them,
        // must send nothing.
        const size_t sent = b.address == "fake" ? 1 : 0;
        EXPECT_EQ(fake.requests("/api/hardware_id").size(), sent);
        EXPECT_EQ(fake.requests("/api/reset").size(), sent);
    }
}

TEST(BoardOperations, AStoppedControllerIsAFailureOfEach) {
    FakeController& fake = shared_fake_controller();
    fake.command("stop");
    const std::string refused = curl_easy_strerror(CURLE_COULDNT_CONNECT);
    RecordingManagementHost host;
    host.address = fake.host();
    DeviceManagement management(host);
    ::testing::internal::CaptureStdout();
    refresh_and_wait(management, host);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "❌ DEVICE STATE ERROR: " + refused + "\n");
    management.soft_reset();
    // The filter leaves out the info lines logged before the failure, so only the error itself is
    // compared.
    EXPECT_EQ(host.events("log err"), std::vector<std::string>{"log err ❌ Soft reset failed: " + refused});
    // The fake is shared, so it must be running again for whichever test comes next. The checks
    // above are EXPECT, not ASSERT, so a failed one still lets this line run.
    fake.command("resume");
}

}  // namespace
