// The controller protocol: the datagram, the bodies, the URL rule and the reply readers.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <limits>
#include <optional>

#include "net/controller_address.h"
#include "net/controller_protocol.h"
#include "util/json_text.h"

using namespace korvelt;
using namespace korvelt::net;

namespace {

TEST(LiveStream, LevelsScaleToTenBitsHalvesToEven) {
    struct Case {
        std::vector<double> levels;
        const char* datagram;
    };
    const Case cases[] = {
        {{0, 25, 50, 75, 100}, R"({"cmd": "live_stream", "ch": [0, 256, 512, 767, 1023]})"},
        {{12, 0, 0, 0, 20}, R"({"cmd": "live_stream", "ch": [123, 0, 0, 0, 205]})"},
        {{100, 80, 10, 5, 40}, R"({"cmd": "live_stream", "ch": [1023, 818, 102, 51, 409]})"},
        {{42.3, 50.05, 0.04, 0.05, 99.95}, R"({"cmd": "live_stream", "ch": [433, 512, 0, 1, 1022]})"},
        {{10, 20, 30}, R"({"cmd": "live_stream", "ch": [102, 205, 307, 0, 0]})"},
        {{1, 2, 3, 4, 5, 6, 7}, R"({"cmd": "live_stream", "ch": [10, 20, 31, 41, 51]})"},
        {{}, R"({"cmd": "live_stream", "ch": [0, 0, 0, 0, 0]})"},
    };
    for (const Case& c : cases) EXPECT_EQ(live_stream_datagram(c.levels), c.datagram);
    // This counts the text that the first row has just shown to be the function's output: 8 + 15 +
    // 6 for the two names and the command, 24 for the list and 1 for the closing brace.
    EXPECT_EQ(std::string(R"({"cmd": "live_stream", "ch": [0, 256, 512, 767, 1023]})").size(), 54u);
}

// One NaN or infinity among the first five levels gives an empty result for the whole datagram, so
// no partial set of channels can go out.
TEST(LiveStream, ALevelWithoutAWholeNumberSendsNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(live_stream_datagram({10, nan, 0, 0, 0}));
    EXPECT_FALSE(live_stream_datagram({inf, 0, 0, 0, 0}));
    // Beyond the fifth channel nothing is read.
    EXPECT_TRUE(live_stream_datagram({0, 0, 0, 0, 0, nan}));
}

}  // namespace

namespace {

// The bodies are compared as text, so a space after each comma and colon is part of the contract.
// Unlike the datagram, the live control body carries levels unscaled, and names stay raw UTF-8
// instead of being escaped.
TEST(ControllerProtocol, BodiesAreCompactWithTheControllersSeparators) {
    EXPECT_EQ(live_control_body(Json::array({10, 20, 30, 40, 50})), R"({"channels": [10, 20, 30, 40, 50]})");
    EXPECT_EQ(live_control_body(Json::array({1.5, 2})), R"({"channels": [1.5, 2]})");  // values as given
    EXPECT_EQ(clock_push_body(1700000000), R"({"timestamp": 1700000000})");
    EXPECT_EQ(template_choice_body("Grüner Riff 🐠"), "{\"template\": \"Grüner Riff 🐠\"}");
}

TEST(ControllerProtocol, TenBitLevelsAreNotClamped) {
    // Scaling alone does not limit the range: 110 gives 1125.3 and so 1125, and -10 gives -102. A
    // caller that needs 0..1023 has to pass levels within 0..100.
    EXPECT_EQ(stream_pwm({110, -10}), (std::vector<long long>{1125, -102, 0, 0, 0}));
    EXPECT_EQ(stream_pwm({0, 50, 100, 25, 75}), (std::vector<long long>{0, 512, 1023, 256, 767}));
}

TEST(ControllerAddress, OnlyAHostOrIPv4WithAnOptionalPortMakesAUrl) {
    // The final 1 overwrites a value inherited from the environment, which would otherwise change
    // the expected URLs. Port 80 is the HTTP default and is left out of the URL.
    setenv("KORVELT_CONTROLLER_HTTP_PORT", "80", 1);
    struct Case {
        const char* address;
        std::optional<std::string> url;
    };
    const Case cases[] = {
        {"192.168.4.1", "http://192.168.4.1/api/presets"},
        {"127.0.0.5:8080", "http://127.0.0.5:8080/api/presets"},
        {"vantor-mini.local", "http://vantor-mini.local/api/presets"},
        {"", std::nullopt},
        {" 192.168.4.1", std::nullopt},
        {"1.2.3.4/api/reset#", std::nullopt},
        {"1.2.3.4?x=1", std::nullopt},
        {"user@1.2.3.4", std::nullopt},
        {"1.2.3.4:80:81", std::nullopt},
        {"1.2.3.4:0", std::nullopt},
        {"1.2.3.4:65536", std::nullopt},
        {"1.2.3.4:", std::nullopt},
        {"[::1]", std::nullopt},
        {"-x.local", std::nullopt},
        {"a..b", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(controller_url(c.address, "/api/presets"), c.url) << c.address;

    // Another port setting is added to an address without one; an address's own port stays.
    setenv("KORVELT_CONTROLLER_HTTP_PORT", "18080", 1);
    // The new port takes effect at once, so the setting is read on each call and not kept from the
    // first one.
    EXPECT_EQ(controller_url("127.0.0.2", "/api/reset"), "http://127.0.0.2:18080/api/reset");
    EXPECT_EQ(controller_url("127.0.0.2:9000", "/api/reset"), "http://127.0.0.2:9000/api/reset");
}

TEST(ControllerAddress, ARefusedAddressGivesARequestThatFailsWithoutSending) {
    // A bad address does not throw. The request carries the reason in refused, and http_exchange
    // hands it back as the error of an unanswered reply, so callers need only one path for
    // failures.
    const HttpRequest bad = controller_request(PRESETS, "1.2.3.4/x", std::string("{}"));
    EXPECT_FALSE(bad.refused.empty());
    const HttpResponse reply = http_exchange(bad);
    EXPECT_FALSE(reply.answered);
    EXPECT_EQ(reply.error, bad.refused);
    EXPECT_FALSE(controller_request(PRESETS, "").refused.empty());
}

TEST(ControllerProtocol, UploadRefusalsByMessage) {
    struct Case {
        const char* body;
        UploadRefusal::Kind kind;
        const char* message;
    };
    // The exact text "no_free_slots" gets a kind of its own, and other messages are passed on. A
    // message that is not a string is written out as JSON, and a lone surrogate in it becomes
    // U+FFFD, the bytes EF BF BD, so the result stays valid UTF-8. An object without a message
    // still counts as readable and gets the default text; anything that is not a JSON object is
    // UNREADABLE.
    const Case cases[] = {
        {R"({"message": "no_free_slots"})", UploadRefusal::FULL, ""},
        {R"({"message": "flash busy"})", UploadRefusal::MESSAGE, "flash busy"},
        {R"({"message": "[exec touch x]"})", UploadRefusal::MESSAGE, "[exec touch x]"},
        {R"({"message": ["\ud800"]})", UploadRefusal::MESSAGE, "[\"\xEF\xBF\xBD\"]"},
        {R"({"status": "nope"})", UploadRefusal::MESSAGE, "Unbekannter Fehler"},
        {"Internal Server Error", UploadRefusal::UNREADABLE, ""},
        {"", UploadRefusal::UNREADABLE, ""},
        {"[1, 2]", UploadRefusal::UNREADABLE, ""},
    };
    for (const Case& c : cases) {
        const UploadRefusal r = read_upload_refusal(c.body);
        EXPECT_EQ(r.kind, c.kind) << c.body;
        EXPECT_EQ(r.message, c.message) << c.body;
    }
}

TEST(ControllerProtocol, TheTimeSyncBodyAndTheClockItReadsBack) {
    // The comparison is on the dumped text, so the order of the members matters as well as their
    // values. The daylight flag goes out as 1 or 0, not as true or false.
    const Json payload = time_sync_payload({2026, 7, 3, 9, 5, 1}, 1783062301, true);
    EXPECT_EQ(dump_compact(payload),
              R"({"cmd": "sync_time", "timestamp": 1783062301, "year": 2026, "month": 7, "day": 3, "hour": 9, )"
              R"("minute": 5, "second": 1, "is_dst": 1})");
    EXPECT_EQ(time_sync_payload({2026, 1, 15, 0, 0, 0}, 0, false)["is_dst"], 0);

    struct Case {
        const char* body;
        RtcReadback::Kind kind;
        const char* text;  // the clock; for FAILED only a part of the reason
    };
    // Entries 0 to 2 give the date and 4 to 6 the time. Entry 3 is not used, so "x" passes there,
    // and an eighth entry is ignored. Counting is from zero, so 9.5 is reported as entry 4. True
    // is taken as 1, which prints month 01. Null, 0 and an empty list count as no clock, while a
    // short list or a non-empty string is a failure with a reason.
    const Case cases[] = {
        {R"({"rtc": [2026, 7, 3, 4, 9, 5, 1, 0]})", RtcReadback::CLOCK, "09:05:01 03.07.2026"},
        {R"({"rtc": [2026, 12, 27, 6, 23, 59, 59]})", RtcReadback::CLOCK, "23:59:59 27.12.2026"},
        {R"({"rtc": [2026, true, 3, "x", 9, 5, 1]})", RtcReadback::CLOCK, "09:05:01 03.01.2026"},
        {R"({"rtc": [["\ud800"], 7, 3, 4, 9, 5, 1]})", RtcReadback::CLOCK, "09:05:01 03.07.[\"\xEF\xBF\xBD\"]"},
        {"{}", RtcReadback::MISSING, ""},
        {R"({"rtc": null})", RtcReadback::MISSING, ""},
        {R"({"rtc": []})", RtcReadback::MISSING, ""},
        {R"({"rtc": 0})", RtcReadback::MISSING, ""},
        {"not json", RtcReadback::FAILED, ""},
        {"[1, 2]", RtcReadback::FAILED, "object"},
        {R"({"rtc": [2026, 7, 3]})", RtcReadback::FAILED, "7"},
        {R"({"rtc": "12:00"})", RtcReadback::FAILED, "list"},
        {R"({"rtc": [2026, 7, 3, 4, 9.5, 5, 1]})", RtcReadback::FAILED, "entry 4"},
    };
    for (const Case& c : cases) {
        const RtcReadback r = read_rtc_readback(c.body);
        EXPECT_EQ(r.kind, c.kind) << c.body;
        if (c.kind == RtcReadback::FAILED)
            EXPECT_NE(r.text.find(c.text), std::string::npos) << c.body << " gave " << r.text;
        else
            EXPECT_EQ(r.text, c.text) << c.body;
    }
}

TEST(ControllerProtocol, RepliesReadTheirMembers) {
    EXPECT_EQ(read_identity(Json::parse(R"({"mac": "AA:BB", "ssid": "Reef"})")).id, "AA:BB");
    // An empty identifier does not end the search: the next member that names one is used. When
    // both are filled, as in the next line, hardware_id wins over mac.
    EXPECT_EQ(read_identity(Json::parse(R"({"hardware_id": "", "mac_address": "CC"})")).id, "CC");
    EXPECT_EQ(read_identity(Json::parse(R"({"hardware_id": "KV-1", "mac": "AA"})")).id, "KV-1");
    EXPECT_EQ(read_identity(Json::parse(R"({"ssid": "Reef"})")).ssid, "Reef");

    const auto templates = read_templates(R"({"templates": ["Amazon", "Malawi"]})");
    ASSERT_TRUE(templates);
    EXPECT_EQ(templates->names, (std::vector<std::string>{"Amazon", "Malawi"}));
    EXPECT_FALSE(templates->active);
    EXPECT_EQ(read_templates(R"({"templates": [], "active": "Amazon"})")->active, "Amazon");
    EXPECT_FALSE(read_templates(R"({"templates": [], "active": null})")->active);
    // Entries that are not strings are kept as their JSON text, brackets and quotes included,
    // while a bare string loses its quotes. Both forms have lone surrogates replaced.
    const auto surrogates = read_templates(R"({"templates": [["\ud800"], "\udfff"], "active": ["\ud800"]})");
    ASSERT_TRUE(surrogates);
    EXPECT_EQ(surrogates->names, (std::vector<std::string>{"[\"\xEF\xBF\xBD\"]", "\xEF\xBF\xBD"}));
    EXPECT_EQ(surrogates->active, "[\"\xEF\xBF\xBD\"]");

    // Builds a finished reply by hand, so the probe rule is tested without a network. A hit needs
    // status 200 and a body that names the tier; neither is enough alone.
    const auto answer = [](long status, const char* body) {
        HttpResponse reply;
        reply.answered = true;
        reply.status = status;
        reply.body = body;
        return reply;
    };
    EXPECT_TRUE(telemetry_probe_hit(answer(200, R"({"tier": "mini"})")));
    EXPECT_FALSE(telemetry_probe_hit(answer(200, R"({"ok": true})")));
    EXPECT_FALSE(telemetry_probe_hit(answer(404, R"({"tier": "mini"})")));
}

TEST(ControllerProtocol, HandWrittenProbesAndTheirReplies) {
    // Both requests must end in an empty line, or the server would go on waiting for headers. Only
    // the identity probe asks for the connection to be closed.
    EXPECT_EQ(IDENTITY_PROBE_REQUEST, "GET /api/hardware_id HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(PRESENCE_PROBE_REQUEST, "GET /api/telemetry HTTP/1.1\r\nHost: localhost\r\n\r\n");

    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n";
    // The identifier is trimmed and upper-cased, and the stray byte after the object does no harm.
    // A missing ssid gets the placeholder name, whereas an ssid of null, further down, becomes
    // empty text.
    const auto board = read_identity_probe_reply(head + R"({"mac": " aa:bb "})" + "\xff");
    ASSERT_TRUE(board);
    EXPECT_EQ(board->id, "AA:BB");
    EXPECT_EQ(board->ssid, "Unknown-WLAN");
    EXPECT_EQ(read_identity_probe_reply(head + R"({"hardware_id": "KV", "ssid": "Reef"})")->ssid, "Reef");
    EXPECT_EQ(read_identity_probe_reply(head + R"({"hardware_id": 42, "ssid": null})")->id, "42");
    EXPECT_EQ(read_identity_probe_reply(head + R"({"hardware_id": 42, "ssid": null})")->ssid, "");
    const auto surrogates = read_identity_probe_reply(head + R"({"hardware_id": ["\ud800"], "ssid": ["\ud800"]})");
    ASSERT_TRUE(surrogates);
    EXPECT_EQ(surrogates->id, "[\"\xEF\xBF\xBD\"]");
    EXPECT_EQ(surrogates->ssid, "[\"\xEF\xBF\xBD\"]");
    // Named but empty, blank, zero or false identifiers are none; a blank one gives way to the next.
    EXPECT_FALSE(read_identity_probe_reply(head + R"({"hardware_id": "", "mac": 0, "tier": 1})"));
    // The tier member keeps these bodies valid, non-empty objects, so the refusal can only come
    // from the unusable identifiers.
    EXPECT_FALSE(read_identity_probe_reply(head + R"({"hardware_id": " ", "mac": "\t\n", "tier": 1})"));
    EXPECT_EQ(read_identity_probe_reply(head + R"({"hardware_id": " ", "mac_address": " cc "})")->id, "CC");
    std::string why;
    EXPECT_FALSE(read_identity_probe_reply(head + R"([{"mac": "x"}])", &why));
    EXPECT_FALSE(why.empty()) << "an array is no object";
    // Without this the second check would pass on the reason left over from the first.
    why.clear();
    EXPECT_FALSE(read_identity_probe_reply(head + "{\"mac\": \"x\"}\r\n0\r\n\r\n", &why));
    EXPECT_FALSE(why.empty()) << "bytes after the JSON";
    // An HTML page is never the board, whatever it names; nor is a refusal or broken JSON.
    EXPECT_FALSE(read_identity_probe_reply("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n{\"mac\": \"x\"}"));
    // The header promises JSON here, so it is the body that has to give the page away.
    EXPECT_FALSE(read_identity_probe_reply(head + "<SCRIPT>{\"mac\": \"x\"}"));
    EXPECT_FALSE(read_identity_probe_reply("HTTP/1.1 404 Not Found\r\n\r\n{\"mac\": \"x\"}"));
    EXPECT_FALSE(read_identity_probe_reply(head + "{\"mac\": "));
    EXPECT_FALSE(read_identity_probe_reply(head + R"({"name": "x"})"));

    // The presence check works on raw text and not on parsed JSON: this body breaks off after the
    // member name and still counts, so the caller need not wait for the full reply.
    EXPECT_TRUE(presence_probe_hit("HTTP/1.1 200 OK\r\n\r\n{\"tier\""));
    EXPECT_FALSE(presence_probe_hit("HTTP/1.1 200 OK\r\n\r\n{}"));
}

}  // namespace
