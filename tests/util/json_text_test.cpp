#include "util/json_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "util/convert.h"

namespace korvelt {
namespace {

struct TextCase {
    const char* json;      // parsed to make the value
    const char* expected;  // the written text
};

TEST(DumpDocument, WritesTheIndentedForm) {
    const TextCase cases[] = {
        {"{}", "{}"},
        {"[]", "[]"},
        {R"({"slots": []})", "{\n    \"slots\": []\n}"},
        {R"({"b": 1, "a": {"x": [1, 2.5], "e": {}}})",
         "{\n    \"b\": 1,\n    \"a\": {\n        \"x\": [\n            1,\n            2.5\n        ],\n"
         "        \"e\": {}\n    }\n}"},
        {R"({"days": 7.0, "start": 7, "t": 0.1, "n": null, "f": false})",
         "{\n    \"days\": 7.0,\n    \"start\": 7,\n    \"t\": 0.1,\n    \"n\": null,\n    \"f\": false\n}"},
        {R"({"name": "Riff \u00e9 \ud83d\udcbe"})", "{\n    \"name\": \"Riff é 💾\"\n}"},
    };
    for (const auto& c : cases) EXPECT_EQ(dump_document(parse_json(c.json)), c.expected) << c.json;
}

TEST(DumpCompact, UsesTheSpacedSeparators) {
    const TextCase cases[] = {
        {R"({"cmd":"live_stream","ch":[1,2,3.5]})", R"({"cmd": "live_stream", "ch": [1, 2, 3.5]})"},
        {R"({"z":{"y":[],"x":{}},"a":[[1],[]]})", R"({"z": {"y": [], "x": {}}, "a": [[1], []]})"},
        {"[]", "[]"},
        {"{}", "{}"},
        {R"([null,true,false,-3,7.0,1e-05,1e16])", "[null, true, false, -3, 7.0, 1e-05, 1e+16]"},
        {R"(["a\"b\\c/d\n\t\u0001"])", R"(["a\"b\\c/d\n\t\u0001"])"},
        {R"({"name":"é 💾"})", R"({"name": "é 💾"})"},
    };
    for (const auto& c : cases) EXPECT_EQ(dump_compact(parse_json(c.json)), c.expected) << c.json;
}

TEST(DumpCompact, EnsureAsciiEscapesLikeTheControllerExpects) {
    Json value = {{"é", "Grüße 💾\x7f"}};
    EXPECT_EQ(dump_compact(value, true), "{\"\\u00e9\": \"Gr\\u00fc\\u00dfe \\ud83d\\udcbe\\u007f\"}");
    EXPECT_EQ(dump_compact(value), "{\"é\": \"Grüße 💾\x7f\"}");
}

TEST(JsonWriters, NonFiniteNumbersBecomeNull) {
    Json value = {1.0 / 0.0, std::nan("")};
    EXPECT_EQ(dump_compact(value), "[null, null]");
    EXPECT_EQ(dump_document(value), "[\n    null,\n    null\n]");
}

TEST(JsonWriters, InvalidUtf8ThrowsInsteadOfWritingHalfATextOrGuessing) {
    const Json values[] = {
        Json{{"name", "bad \xff byte"}},
        Json{{"bad \xc3", 1}},
        Json::array({"ok", "\xed\xa0 cut surrogate"}),
    };
    for (const auto& v : values) {
        EXPECT_THROW(dump_document(v), JsonTextError);
        EXPECT_THROW(dump_compact(v), JsonTextError);
        EXPECT_THROW(dump_compact(v, true), JsonTextError);
    }
    try {
        dump_document(values[0]);
    } catch (const JsonTextError& e) {
        EXPECT_NE(std::string(e.what()).find("UTF-8"), std::string::npos) << e.what();
    }
}

TEST(JsonWriters, FloatsTakeTheStudiosNumberFormAtEveryMagnitude) {
    const std::pair<double, const char*> cases[] = {
        {1e15, "1000000000000000.0"},
        {9007199254740992.0, "9007199254740992.0"},
        {9999999999999998.0, "9999999999999998.0"},
        {1e16, "1e+16"},
        {-1e16, "-1e+16"},
        {1.5e300, "1.5e+300"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {-0.0, "-0.0"},
        {123.456, "123.456"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(dump_compact(Json::array({value})), std::string("[") + text + "]") << text;
        EXPECT_EQ(dump_document(Json{{"v", value}}), std::string("{\n    \"v\": ") + text + "\n}") << text;
        EXPECT_EQ(dump_compact(Json::array({value})), "[" + number_text(value) + "]");
    }
}

TEST(ParseJson, KeepsMemberOrderAndTheLastOfDuplicateKeys) {
    Json value = parse_json("\xEF\xBB\xBF{\"b\": 1, \"a\": 2, \"b\": 3}");
    EXPECT_EQ(dump_compact(value), R"({"b": 3, "a": 2})");
    EXPECT_TRUE(parse_json("7.0").is_number_float());
    EXPECT_TRUE(parse_json("7").is_number_integer());
}

TEST(ParseJson, ReadsHugeNumbersAndLoneSurrogatesAsTheDocumentsAlwaysDid) {
    const Json huge = parse_json("[1e400, -1e400, 1e-400, 18446744073709551616]");
    EXPECT_TRUE(std::isinf(huge[0].get<double>()) && huge[0].get<double>() > 0);
    EXPECT_TRUE(std::isinf(huge[1].get<double>()) && huge[1].get<double>() < 0);
    EXPECT_EQ(huge[2].get<double>(), 0.0);
    EXPECT_TRUE(huge[3].is_number_float());
    EXPECT_EQ(parse_json("18446744073709551615").get<unsigned long long>(), 18446744073709551615ULL);
    EXPECT_EQ(parse_json("-9223372036854775808").get<long long>(), LLONG_MIN);

    EXPECT_EQ(parse_json(R"("\ud800")").get<std::string>(), "\xed\xa0\x80");
    EXPECT_EQ(parse_json(R"("a\udc00b")").get<std::string>(), "a\xed\xb0\x80" "b");
    EXPECT_EQ(parse_json(R"("\ud83d\u0041")").get<std::string>(), "\xed\xa0\xbd" "A");
    EXPECT_EQ(parse_json(R"("\ud83d\udcbe")").get<std::string>(), "💾");
    // Written back as the escape it was read from, never as if it were text.
    EXPECT_EQ(dump_document(parse_json(R"({"name": "\ud800", "\udce9": ["\ud83d "]})")),
              "{\n    \"name\": \"\\ud800\",\n    \"\\udce9\": [\n        \"\\ud83d \"\n    ]\n}");
}

TEST(ParseJson, RejectsBadTextWithAClearError) {
    const std::string bad[] = {
        "", "   ", "{", "[1,]", "{\"a\" 1}", "NaN", "[Infinity]", "{} x", "\"\xff\"", "'single'",
        std::string(MAX_JSON_DEPTH + 1, '[') + std::string(MAX_JSON_DEPTH + 1, ']'),
    };
    for (const auto& text : bad) {
        try {
            parse_json(text);
            ADD_FAILURE() << "accepted: " << text.substr(0, 40);
        } catch (const JsonTextError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("invalid JSON: ", 0), 0u) << e.what();
            EXPECT_EQ(std::string(e.what()).find("[json.exception"), std::string::npos) << e.what();
        }
    }
}

TEST(ParseJson, DepthLimitCountsOnlyRealNesting) {
    std::string deepest = std::string(MAX_JSON_DEPTH, '[') + std::string(MAX_JSON_DEPTH, ']');
    EXPECT_NO_THROW(parse_json(deepest));
    std::string brackets_in_text = "[\"" + std::string(5000, '[') + "\\\"{{\"]";
    EXPECT_EQ(parse_json(brackets_in_text)[0].get<std::string>().size(), 5003u);
}

}  // namespace
}  // namespace korvelt
