// The plan asked of the AI service stand-in: what is sent, and every kind of reply.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "assistant/light_curve_request.h"
#include "support/fake_assistant_services.h"
#include "util/json_text.h"

namespace korvelt {
namespace {

using testing::FakeAssistantServices;

constexpr const char* PROMPT = "Sunrise 06:00 at 20% {[exec touch x]} $HOME";
// The 06:00 of the prompt is minute 360 (6 * 60) and starts the plan at level 0. The 20% becomes
// the level of all five channels at minute 1200, a time the prompt does not mention.
constexpr const char* FALLBACK = R"([{"min": 360, "bright": [0, 0, 0, 0, 0]}, {"min": 1200, "bright": [20, 20, 20, 20, 20]}])";

struct Outcome {
    std::string plan;                  // compact form
    std::vector<std::string> warnings;
};

Outcome ask(const std::string& text = PROMPT) {
    Outcome out;
    const auto plan = plan_light_curve(text, LightCurveService::from_settings(),
                                       [&](const std::string& message, const std::string& level) {
                                           // Progress messages on other levels are left out, so an
                                           // empty list means that nothing was warned about.
                                           if (level == "warn") out.warnings.push_back(message);
                                       });
    // Without a plan the string stays empty, which matches none of the expected plans.
    if (plan) out.plan = dump_compact(*plan);
    return out;
}

// The line for a failure, its reason cut to 40 characters (all ASCII here).
std::string warning(const std::string& reason) {
    // For example, "the reply's text is no list of step records" is cut after "step reco". The
    // cases can therefore pass the full reason and still match the logged line.
    return "[WARN] Gemini-API timeout (" + reason.substr(0, 40) + "). Zünde Multi-Peak Fallback...";
}

// The service's reply carrying `text` as its plan.
std::string ai_reply_of(const std::string& text) {
    // Building the reply as Json escapes the quotes inside the plan, which travels as a string
    // within the outer document.
    return dump_compact(Json{{"candidates", {{{"content", {{"parts", {{{"text", text}}}}}}}}}});
}

// The minutes are 0, 20, 40 and so on. Even 49 records end at minute 960, well inside the day, so
// such a list is refused for its length alone.
std::string records(int count) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i) list.push_back({{"min", i * 20}, {"bright", {1, 2, 3, 4, 5}}});
    return dump_compact(list);
}

TEST(LightCurvePeer, SendsOnePostWithTheKeyInAHeaderOnly) {
    FakeAssistantServices services;
    services.answer_ai_text(R"([{"min": 360, "bright": [0, 10, 20, 30, 40]}])");
    EXPECT_EQ(ask().plan, R"([{"min": 360, "bright": [0, 10, 20, 30, 40]}])");
    const auto requests = services.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    // The target equals the bare path, so a key appended to the address as a query would fail
    // here.
    EXPECT_EQ(requests[0].target, FakeAssistantServices::AI_PATH);
    EXPECT_EQ(requests[0].content_type, "application/json");
    EXPECT_EQ(requests[0].api_key, FakeAssistantServices::AI_KEY);
    EXPECT_EQ(requests[0].body, light_curve_request_body(PROMPT));
}

TEST(LightCurvePeer, RepliesThatAreNoPlanFallBackToTheText) {
    // An empty list falls back without a warning, while a malformed reply names its reason. In the
    // mixed case minutes -30, 1500 and 1440 are dropped but 1439.5 stays, as the day ends before
    // 1440; levels 1000 and 200 become 100, and -5 becomes 0. If no step is left after dropping,
    // the fallback follows with only the message about dropped steps.
    const struct {
        const char* name;
        int status;
        std::string body;
        std::string plan;
        std::vector<std::string> warnings;
    } cases[] = {
        {"ordered by minute, ties kept", 200,
         R"({"candidates": [{"content": {"parts": [{"text": "\n [{\"min\": 720, \"bright\": [1,1,1,1,1]}, {\"min\": 360, \"bright\": [2,2,2,2,2]}, {\"min\": 720, \"bright\": [3,3,3,3,3]}] \n"}]}}]})",
         R"([{"min": 360, "bright": [2, 2, 2, 2, 2]}, {"min": 720, "bright": [1, 1, 1, 1, 1]}, {"min": 720, "bright": [3, 3, 3, 3, 3]}])",
         {}},
        {"empty list", 200, R"({"candidates": [{"content": {"parts": [{"text": "[]"}]}}]})", FALLBACK, {}},
        {"an object", 200, R"({"candidates": [{"content": {"parts": [{"text": "{\"min\": 360, \"bright\": [1,1,1,1,1]}"}]}}]})",
         FALLBACK, {warning("the reply's text is no list of step records")}},
        {"a record without min", 200,
         R"({"candidates": [{"content": {"parts": [{"text": "[{\"bright\": [1,1,1,1,1]}]"}]}}]})", FALLBACK,
         {warning("the reply's text is no list of step records")}},
        {"fenced text", 200,
         R"({"candidates": [{"content": {"parts": [{"text": "```json\n[{\"min\": 360, \"bright\": [1,1,1,1,1]}]\n```"}]}}]})",
         FALLBACK, {warning("the reply's text is no JSON: invalid JSON")}},
        {"no candidates", 200, R"({"error": {"code": 429}})", FALLBACK,
         {warning("the reply has no candidates[0].content.p")}},
        {"not found", 404, R"({"error": "not found"})", FALLBACK, {warning("HTTP error 404")}},
        {"no JSON", 200, "<html>busy</html>", FALLBACK, {warning("the reply is no JSON: invalid JSON: unex")}},
        {"more records than a profile holds", 200, ai_reply_of(records(49)), FALLBACK,
         {warning("the reply has 49 step records; a profile holds at most 48")}},
        {"steps outside the day, levels past 100", 200,
         ai_reply_of(R"([{"min": -30, "bright": [1,1,1,1,1]}, {"min": 1500, "bright": [1,1,1,1,1]},
                        {"min": 600, "bright": [1000, -5, 50.5, 100, 0]}, {"min": 1440, "bright": [[1,1,1,1,1]]},
                        {"min": 1439.5, "bright": [[200, 1, 1, 1, 1]]}])"),
         R"([{"min": 600, "bright": [100, 0, 50.5, 100, 0]}, {"min": 1439.5, "bright": [[100, 1, 1, 1, 1]]}])",
         {"[WARN] 3 AI step(s) outside the day (00:00-23:59) dropped."}},
        {"every step outside the day", 200, ai_reply_of(R"([{"min": 2000, "bright": [1,1,1,1,1]}])"), FALLBACK,
         {"[WARN] 1 AI step(s) outside the day (00:00-23:59) dropped."}},
    };
    FakeAssistantServices services;
    for (const auto& c : cases) {
        // Each case starts with no requests or answers left from the one before it.
        services.reset();
        services.answer(FakeAssistantServices::AI_PATH, c.body, c.status);
        const Outcome outcome = ask();
        EXPECT_EQ(outcome.plan, c.plan) << c.name;
        EXPECT_EQ(outcome.warnings, c.warnings) << c.name;
    }
}

TEST(LightCurvePeer, AStalledServiceGivesUpAfterSixSeconds) {
    FakeAssistantServices services;
    // The answer is due after 9000 ms, beyond the 6 s wait, so a plan that arrives any earlier
    // cannot come from the service.
    services.answer(FakeAssistantServices::AI_PATH, R"({"candidates": []})", 200, 9000);
    const auto start = std::chrono::steady_clock::now();
    const Outcome outcome = ask();
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::seconds(6));
    // The wait for data is checked about once a second, so it ends between 6 and 7 s, later
    // on a loaded machine; the reply would only come at 9 s.
    EXPECT_LT(waited, std::chrono::seconds(9));
    EXPECT_EQ(outcome.plan, FALLBACK);
    ASSERT_EQ(outcome.warnings.size(), 1u);
    EXPECT_EQ(outcome.warnings[0], warning("no data came for 6 s"));
}

TEST(LightCurvePeer, AServiceTricklingItsReplyIsGivenUpAtTwiceTheWait) {
    FakeAssistantServices services;
    // Small pieces keep arriving well within the 500 ms wait, so a limit on silence alone would
    // never end this request; only a limit on the whole exchange does.
    services.trickle(FakeAssistantServices::AI_PATH, ai_reply_of(records(3)), 2, 100);  // about 8 s
    LightCurveService service = LightCurveService::from_settings();
    service.wait = std::chrono::milliseconds(500);  // the 6 s scaled: 1 s in all
    std::vector<std::string> warnings;
    const auto start = std::chrono::steady_clock::now();
    const auto plan = plan_light_curve(PROMPT, service, [&](const std::string& message, const std::string& level) {
        if (level == "warn") warnings.push_back(message);
    });
    // 2.5 s leaves room above the 1 s limit for a loaded machine and is still far below the 8 s
    // the full reply would take.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
    ASSERT_TRUE(plan);
    EXPECT_EQ(dump_compact(*plan), FALLBACK);
    ASSERT_EQ(warnings.size(), 1u);
    // Only the start of the line is compared, so the test does not depend on the reason given for
    // the timeout.
    EXPECT_EQ(warnings[0].rfind("[WARN] Gemini-API timeout (", 0), 0u) << warnings[0];
}

}  // namespace
}  // namespace korvelt
