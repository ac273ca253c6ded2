// The assistant's plan without a display: the text fallback, how the review shows a record,
// which replies count as a plan, the request body, and the saved preset.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "assistant/ai_preset.h"
#include "assistant/light_curve_request.h"
#include "assistant/step_records.h"
#include "assistant/text_fallback.h"
#include "net/redaction.h"
#include "support/cpu_time.h"
#include "util/json_text.h"
#include "util/safe_file.h"

namespace korvelt {
namespace {

using testing::thread_cpu_time_of;

using Steps = std::vector<std::pair<long long, long long>>;  // minute, level of all channels

// Reduces a plan to pairs of minute and level, so that a whole plan can be compared at once.
// Keeping bright[0] loses nothing because the loop checks the other channels against it. The check
// has to be an EXPECT: ASSERT returns without a value and does not compile in a function that
// returns one. The levels must be a flat list with at least one entry.
Steps minutes_and_levels(const Json& steps) {
    Steps out;
    for (const Json& s : steps) {
        const Json& bright = s.at("bright");
        for (const Json& level : bright) EXPECT_EQ(level, bright[0]);
        out.emplace_back(s.at("min").get<long long>(), bright[0].get<long long>());
    }
    return out;
}

TEST(TextFallback, ReadsTimesAndPercentagesByPosition) {
    // The day expected when a text yields no usable time, be it plain words or times out of range
    // such as "24:00".
    const Steps default_day{{0, 0}, {360, 0}, {720, 80}, {1080, 0}};
    std::string many_times;
    for (int i = 0; i < 20000; ++i) many_times += "at 7:00, ";
    // The rows share one pattern. A number of one or two digits counts as a time even without
    // minutes, so "20%" also gives 20:00, and "100%" gives 10:00 and 0:00. Times are sorted and
    // duplicates dropped. The first gets level 0, the next ones take the percentages in text
    // order, and where these run out the second gets 30, the third 80 and later ones 0. "Noon
    // 12:00 at 100%" thus gives 0:00 at 0, 10:00 at 100 and 12:00 at 80. Levels are not clamped:
    // 150 stays 150.
    const struct {
        std::string text;
        Steps expected;
    } cases[] = {
        {"Sunrise 06:00 at 20%", {{360, 0}, {1200, 20}}},
        {"Noon 12:00 at 100%", {{0, 0}, {600, 100}, {720, 80}}},
        {"Start at 06:00 sunrise until 08:00 with 40%, peak 13:30 at 90%, sunset 20:00 15%, night 22:00",
         {{360, 0}, {480, 40}, {810, 90}, {900, 15}, {1200, 0}, {1320, 0}}},
        {"06:00 06:00 6:00 18:00", {{360, 0}, {1080, 30}}},
        {"6:5 and 12:345", {{300, 0}, {360, 30}, {754, 80}}},
        {"1000% at 7:00", {{0, 0}, {420, 0}, {600, 80}}},
        {"50 % at 07:15", {{435, 0}}},
        {"07:00 then 09:00 at 150%", {{0, 0}, {420, 150}, {540, 80}, {900, 0}}},
        {"24:00 and 23:60 and 7:61", default_day},
        {"bright morning, dark night", default_day},
        {"\xEF\xBC\x90\xEF\xBC\x97:\xEF\xBC\x93\xEF\xBC\x90 and 12:00", {{450, 0}, {720, 30}}},  // full-width digits
        {many_times, {{420, 0}}},  // 20,000 times in 180 KB
    };
    for (const auto& c : cases) {
        Json steps;
        // CPU time of the thread is measured instead of elapsed time, so a busy machine does not
        // fail the limit. The limit matters for the last row, where a scan with quadratic cost
        // would show. Messages carry 40 bytes of the text to keep that row readable.
        EXPECT_LT(thread_cpu_time_of([&] { steps = fallback_steps(c.text); }).count(), 100) << c.text.substr(0, 40);
        EXPECT_EQ(minutes_and_levels(steps), c.expected) << c.text.substr(0, 40);
    }
}

// Both functions must give a text even for records that is_step_list refuses. Minutes are cut to
// whole ones and split by floor division, so -5 becomes hour -1 and minute 55, and 1500 becomes
// 25:00 without wrapping. Levels are cut toward zero and padded to three places. There are five
// columns: missing levels show as 0, extra ones are dropped, and a list nested in a list is
// unwrapped.
TEST(StepRecords, TimeAndLevelTextsOfTheReview) {
    const struct {
        const char* record;
        const char* time;
        const char* levels;
    } cases[] = {
        {R"({"min": 0})", "⏱ 00:00", "  0%      0%      0%      0%      0%"},
        {R"({"min": 390, "bright": [[10, 20, 30, 40, 50]]})", "⏱ 06:30", " 10%     20%     30%     40%     50%"},
        {R"({"min": 1439, "bright": [10, 20]})", "⏱ 23:59", " 10%     20%      0%      0%      0%"},
        {R"({"min": 1500, "bright": [1, 2, 3, 4, 5, 6, 7]})", "⏱ 25:00", "  1%      2%      3%      4%      5%"},
        {R"({"min": 390.5, "bright": [30.7, -0.5, 1000, 100, 5]})", "⏱ 06:30", " 30%      0%    1000%    100%      5%"},
        {R"({"min": -5, "bright": 50})", "⏱ -1:55", "  0%      0%      0%      0%      0%"},
        {R"({"min": 60, "bright": []})", "⏱ 01:00", "  0%      0%      0%      0%      0%"},
    };
    for (const auto& c : cases) {
        const Json record = parse_json(c.record);
        EXPECT_EQ(t_str(record), c.time) << c.record;
        EXPECT_EQ(b_str(record), c.levels) << c.record;
    }
}

// A record needs a numeric "min" and a list "bright" of numbers, which may be wrapped in one more
// list. Text, booleans and a huge number such as 1e300 do not count as minutes, and two inner
// lists are refused. An empty list is a plan, and so is a record with no levels.
TEST(StepRecords, OnlyListsOfWellFormedRecordsArePlans) {
    const struct {
        const char* value;
        bool plan;
    } cases[] = {
        {R"([{"min": 360, "bright": [0, 10, 20, 30, 40]}, {"min": 390.5, "bright": [[1, 2, 3, 4, 5]]}])", true},
        {R"([{"min": 360, "bright": []}])", true},
        {"[]", true},
        {R"({"min": 360, "bright": [0, 0, 0, 0, 0]})", false},
        {R"([{"bright": [0, 0, 0, 0, 0]}])", false},
        {R"([{"min": "360", "bright": [0, 0, 0, 0, 0]}])", false},
        {R"([{"min": true, "bright": [0, 0, 0, 0, 0]}])", false},
        {R"([{"min": 1e300, "bright": [0, 0, 0, 0, 0]}])", false},
        {R"([{"min": 360}])", false},
        {R"([{"min": 360, "bright": 50}])", false},
        {R"([{"min": 360, "bright": [0, "ten", 0, 0, 0]}])", false},
        {R"([{"min": 360, "bright": [[0, 0], [0, 0]]}])", false},
        {R"([[360, [0, 0, 0, 0, 0]]])", false},
        {R"("[]")", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_step_list(parse_json(c.value)), c.plan) << c.value;
}

// The sort has to be stable: ids 1 and 3 share minute 720 and must keep the order they came in.
TEST(StepRecords, SortKeepsRecordsOfOneMinuteInOrder) {
    Json steps = parse_json(R"([{"min": 720, "id": 1}, {"min": 360, "id": 2}, {"min": 720, "id": 3}, {"min": 0.5, "id": 4}])");
    sort_by_min(steps);
    std::vector<int> ids;
    for (const Json& s : steps) ids.push_back(s["id"].get<int>());
    EXPECT_EQ(ids, (std::vector<int>{4, 2, 1, 3}));
}

TEST(LightCurveRequest, BodyIsTheInstructionAndTheTextWithAsciiEscapes) {
    EXPECT_EQ(light_curve_request_body("Über 06:00 🌅 \"x\""),
              R"({"contents": [{"parts": [{"text": "System Instruction: You are a precise aquarium light programmer. )"
              R"(K1=CW, K2=WW, K3=R, K4=G, K5=B.\nConvert user prompts into chronological timestamps. Convert times )"
              R"(to day-minutes (0-1439).\nReturn ONLY a valid raw JSON array (NO markdown ```json blocks!)."}, )"
              R"({"text": "User input: \u00dcber 06:00 \ud83c\udf05 \"x\""}]}], )"
              R"("generationConfig": {"responseMimeType": "application/json"}})");
}

TEST(LightCurveRequest, BlankTextIsRefusedAndAnUnsetServiceFallsBack) {
    std::vector<std::pair<std::string, std::string>> lines;
    const AssistantLog log = [&](const std::string& m, const std::string& l) { lines.emplace_back(m, l); };
    // Whitespace alone counts as blank. No plan comes back, and the single warning shows that the
    // fallback was not tried.
    EXPECT_FALSE(plan_light_curve(" \n\t ", LightCurveService{}, log));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], (std::pair<std::string, std::string>{"[WARN] KI-Textfeld ist leer! Bitte Text eingeben.", "warn"}));

    lines.clear();
    const auto plan = plan_light_curve("Sunrise 06:00 at 20%", LightCurveService{}, log);
    ASSERT_TRUE(plan);
    EXPECT_EQ(minutes_and_levels(*plan), (Steps{{360, 0}, {1200, 20}}));
    // The count is asserted first because the checks below index into the lines.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].first, "[INFO] 🤖 Genuine Gemini AI now precisely calculates your light curve...");
    // The reason is cut to its first 40 characters.
    EXPECT_EQ(lines[1].first, "[WARN] Gemini-API timeout (no AI service address is set (KORVELT_AI). Zünde Multi-Peak Fallback...");
    EXPECT_EQ(lines[1].second, "warn");
}

TEST(LightCurveRequest, ADescriptionNamingMoreTimesThanAProfileHoldsKeepsTheFirst) {
    std::string text;
    // Sixty different times, ten minutes apart: i = 0 gives 6:00 and i = 59 gives 15:50. The 48
    // that are kept end with i = 47, which is 13:50.
    for (int i = 0; i < 60; ++i) text += std::to_string(i / 6 + 6) + ":" + std::to_string(i % 6) + "0 ";
    std::vector<std::string> warnings;
    const auto plan = plan_light_curve(text, LightCurveService{}, [&](const std::string& m, const std::string& l) {
        if (l == "warn") warnings.push_back(m);
    });
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->size(), 48u);
    EXPECT_EQ((*plan)[0]["min"], 360);
    // The first warning reports the switch to the fallback, so the one about the limit is the
    // second.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[1], "[WARN] The description names 60 times of day; a profile holds at most 48: the first are kept.");
}

// In a failure text the query goes but its question mark stays, and the key is removed wherever
// else it occurs. without_query, by contrast, drops the question mark and the fragment as well.
TEST(Redaction, FailureTextsLoseTheKeyAndTheQuery) {
    EXPECT_EQ(net::redacted("GET https://ai.test/v1?key=s3cret&alt=json failed, key s3cret", "https://ai.test/v1?key=s3cret&alt=json",
                            std::string("s3cret")),
              "GET https://ai.test/v1? failed, key ");
    // Taking "ab" out of "aabb" leaves "ab" again, so one pass is not enough; removal must repeat
    // until no occurrence is left.
    EXPECT_EQ(net::redacted("aabb", "", std::string("ab")), "");  // a removal that joins another occurrence
    EXPECT_EQ(net::without_query("http://127.0.0.1:5/p?key=1#f"), "http://127.0.0.1:5/p");
}

// The text is cut to 15 characters before it is filtered, so the result can be shorter:
// "Sonnenaufgang 06:00" keeps 13 letters, loses the space and ends with the first 0. Characters
// are counted, not bytes. Slashes are dropped, which leaves one plain name. The default name
// stands in for an empty text, not for a text whose characters were all filtered out.
TEST(AiPreset, BaseNameKeepsLettersNumbersAndThreeMarksOfTheFirstFifteen) {
    const struct {
        const char* text;
        const char* base;
    } cases[] = {
        {"Start at 06:00 sunrise", "Startat0600"},
        {"Sonnenaufgang 06:00 bis 08:00", "Sonnenaufgang0"},
        {"Über Mittag 80 %", "ÜberMittag80"},
        {"!!! ??? ...", "..."},
        {"🌅🌅 ??? 🌅", ""},
        {"../../etc/passwd", "....etcpassw"},
        {"½ x² – a_b-c", "½x²a_b-c"},
        {"", "AI_Generated_Plan"},
    };
    for (const auto& c : cases) EXPECT_EQ(assistant_base_name(c.text), c.base) << c.text;
}

// Gives each test a folder named after it, so tests running side by side do not share files.
class AiPresetFiles : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("ai_preset_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an aborted run may have left, since a stale last_path.txt would fail the
        // check that no such file exists.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "json-presets");
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};

// The same plan goes two ways. The file keeps 390.5, 120 and -5 as they came, while the profile
// cuts the minute to 390, limits levels to 0 to 100 and fills up to five channels with 0. Both
// unwrap the nested list.
TEST_F(AiPresetFiles, FileKeepsTheValuesAndTheProfileClampsThem) {
    const Json plan = parse_json(R"([{"min": 390.5, "bright": [120, -5, 50, 0, 100]}, {"min": 720, "bright": [[10, 20]]}])");
    const auto file = write_ai_preset(folder / "json-presets", folder / "last_path.txt", "Startat0600", plan);
    EXPECT_EQ(file, folder / "json-presets" / "KI_Startat0600.json");
    // The whole text is compared, so indentation, key order and the timestamp are part of the
    // expected format.
    EXPECT_EQ(read_text_file(file), R"({
    "software_version": "v3.1-FINAL",
    "profile_name": "KI - Startat0600",
    "timestamp": "2026-06-30",
    "modes": [
        {
            "name": "KI - Startat0600",
            "description": "AI profile generated via Assistant",
            "steps": [
                {
                    "minute": 390.5,
                    "fade": true,
                    "values": [
                        120,
                        -5,
                        50,
                        0,
                        100
                    ]
                },
                {
                    "minute": 720,
                    "fade": true,
                    "values": [
                        10,
                        20
                    ]
                }
            ]
        }
    ]
})");
    EXPECT_EQ(read_text_file(folder / "last_path.txt"), file.string());

    const ModePtr mode = ai_preset_mode("Startat0600", plan);
    EXPECT_EQ(mode->name, "KI - Startat0600");
    ASSERT_EQ(mode->steps.size(), 2u);
    EXPECT_EQ(mode->steps[0]->time_min, 390);
    EXPECT_EQ(mode->steps[0]->brightness, (std::vector<int>{100, 0, 50, 0, 100}));
    EXPECT_EQ(mode->steps[1]->brightness, (std::vector<int>{10, 20, 0, 0, 0}));
    EXPECT_TRUE(mode->steps[0]->fade && mode->steps[1]->fade);

    // An emoji-only description names the file by the prefix alone.
    EXPECT_EQ(write_ai_preset(folder / "json-presets", folder / "last_path.txt", assistant_base_name("🌅🌅 ???"),
                              Json::array())
                  .filename(),
              "KI_.json");
}

// A failed preset write must throw before the last path is recorded, or that path would name a
// file that does not exist.
TEST_F(AiPresetFiles, AMissingFolderWritesNothing) {
    EXPECT_THROW(write_ai_preset(folder / "gone", folder / "last_path.txt", "x", Json::array()), FileWriteError);
    EXPECT_FALSE(std::filesystem::exists(folder / "last_path.txt"));
}

}  // namespace
}  // namespace korvelt
