/*
 * Checks reading JSON text into values and writing them back in three forms: an indented document,
 * a single line, and a shortened text for messages. Many writer tests parse their input first, so
 * the reader and the writer are exercised together, including member order and the difference
 * between 7 and 7.0. The two full writers throw on text that is not UTF-8, while the message form
 * replaces the bad byte. The reader bounds both the size and the nesting of a text and reports
 * failures with one exception type.
 */
#include "util/json_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <iterator>
#include <string>

#include "support/cpu_time.h"
#include "util/convert.h"

namespace korvelt {
namespace {

using testing::thread_cpu_time_of;

struct TextCase {
    const char* json;      // parsed to make the value
    const char* expected;  // the written text
};

TEST(DumpDocument, WritesTheIndentedForm) {
    // Empty containers stay on one line at any depth, while others put each element on its own
    // line, four spaces deeper. "b" stays before "a", so members are not sorted, and the escaped
    // surrogate pair comes out as plain UTF-8.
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
    // The disk sign U+1F4BE lies past the four-digit range, so it becomes the pair d83d dcbe. The
    // delete character \x7f is ASCII, yet it is escaped in this mode and left raw in the other.
    EXPECT_EQ(dump_compact(value, true), "{\"\\u00e9\": \"Gr\\u00fc\\u00dfe \\ud83d\\udcbe\\u007f\"}");
    EXPECT_EQ(dump_compact(value), "{\"é\": \"Grüße 💾\x7f\"}");
}

TEST(JsonWriters, NonFiniteNumbersBecomeNull) {
    Json value = {1.0 / 0.0, std::nan("")};
    EXPECT_EQ(dump_compact(value), "[null, null]");
    EXPECT_EQ(dump_document(value), "[\n    null,\n    null\n]");
}

TEST(JsonWriters, InvalidUtf8ThrowsInsteadOfWritingHalfATextOrGuessing) {
    // The bad bytes sit in a value, in a key and inside an array, so keys need the same check as
    // values. \xed\xa0 is the start of a three-byte sequence whose last byte is absent.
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
    // The loop above already requires the throw, so this block looks just at the wording.
    try {
        dump_document(values[0]);
    } catch (const JsonTextError& e) {
        EXPECT_NE(std::string(e.what()).find("UTF-8"), std::string::npos) << e.what();
    }
}

TEST(DumpForMessage, CutsPast80CharactersOnWholeCharacters) {
    const std::string u = "ü";  // two bytes
    struct Case {
        Json value;
        std::string expected;
    };
    // The limit counts characters of the JSON text, quotes included: 1 + 77 + 1 + 1 = 80 in the
    // second row, which stays whole. The third has 88, so the first 77 are kept (the quote, 75
    // letters and "ü") and three dots bring it to 80 again. A cut by bytes would split the "ü". An
    // invalid byte is replaced instead of throwing, so a message can still be made.
    const Case cases[] = {
        {Json("short"), "\"short\""},
        // 80 characters in 81 bytes: whole.
        {Json(std::string(77, 'a') + u), "\"" + std::string(77, 'a') + u + "\""},
        // "ü" across byte 77 of a longer reply.
        {Json(std::string(75, 'a') + u + std::string(10, 'b')), "\"" + std::string(75, 'a') + u + "...",},
        {Json("bad \xff byte"), "\"bad � byte\""},
    };
    for (const Case& c : cases) EXPECT_EQ(dump_for_message(c.value), c.expected);
}

TEST(JsonWriters, FloatsTakeTheStudiosNumberFormAtEveryMagnitude) {
    // 9007199254740992 is 2^53, from where doubles are 2 apart, so 9999999999999998 is the last
    // one before 1e16 and the last to be written in plain digits.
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
        // Ties the writer to number_text, so a change to one form without the other fails here.
        EXPECT_EQ(dump_compact(Json::array({value})), "[" + number_text(value) + "]");
    }
}

TEST(ParseJson, KeepsMemberOrderAndTheLastOfDuplicateKeys) {
    // The text opens with a UTF-8 byte order mark, which must be skipped. The repeated "b" keeps
    // its first place but takes the value 3.
    Json value = parse_json("\xEF\xBB\xBF{\"b\": 1, \"a\": 2, \"b\": 3}");
    EXPECT_EQ(dump_compact(value), R"({"b": 3, "a": 2})");
    // The type follows the spelling, and writing 7.0 back as 7.0 depends on it.
    EXPECT_TRUE(parse_json("7.0").is_number_float());
    EXPECT_TRUE(parse_json("7").is_number_integer());
}

TEST(ParseJson, ReadsHugeNumbersAsTheDocumentsAlwaysDid) {
    // Numbers beyond a double's range become infinite or zero instead of errors. The last is 2^64,
    // one more than an unsigned 64-bit integer holds, so it falls back to a real number, while the
    // checks further down keep both 64-bit extremes exact.
    const Json huge = parse_json("[1e400, -1e400, 1e-400, 18446744073709551616]");
    EXPECT_TRUE(std::isinf(huge[0].get<double>()) && huge[0].get<double>() > 0);
    EXPECT_TRUE(std::isinf(huge[1].get<double>()) && huge[1].get<double>() < 0);
    EXPECT_EQ(huge[2].get<double>(), 0.0);
    EXPECT_TRUE(huge[3].is_number_float());
    EXPECT_EQ(parse_json("18446744073709551615").get<unsigned long long>(), 18446744073709551615ULL);
    EXPECT_EQ(parse_json("-9223372036854775808").get<long long>(), LLONG_MIN);
}

TEST(ParseJson, ALoneSurrogateReadsAsAReplacementCharacterButAFileByteWhereAsked) {
    struct Case {
        const char* json;
        const char* replaced;    // as every reader takes it
        const char* file_bytes;  // as the slot registry takes it
    };
    const Case cases[] = {
        {R"("\ud800")", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
        {R"("\udfff")", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
        {R"("a\udc00b")", "a\xEF\xBF\xBD" "b", "a\xEF\xBF\xBD" "b"},
        {R"("\ud83d\u0041")", "\xEF\xBF\xBD" "A", "\xEF\xBF\xBD" "A"},
        {R"("\ud83d\udcbe")", "💾", "💾"},
        {R"("\udce9")", "\xEF\xBF\xBD", "\xed\xb3\xa9"},
        {R"("\udc80\udcff")", "\xEF\xBF\xBD\xEF\xBF\xBD", "\xed\xb2\x80\xed\xb3\xbf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_json(c.json).get<std::string>(), c.replaced) << c.json;
        EXPECT_EQ(parse_json(c.json, LoneSurrogates::KEEP_FILE_BYTES).get<std::string>(), c.file_bytes) << c.json;
    }
    // Every writer takes what was read; a kept file byte goes back as the escape it came from.
    EXPECT_EQ(dump_compact(parse_json(R"({"\ud866": [], "name": ["\ud800"]})"), true),
              R"({"\ufffd": [], "name": ["\ufffd"]})");
    EXPECT_EQ(dump_document(parse_json(R"({"file": "x\udce9"})", LoneSurrogates::KEEP_FILE_BYTES)),
              "{\n    \"file\": \"x\\udce9\"\n}");
}

TEST(ParseJson, StaysLinearInTheMembersOfAnObjectAndRefusesATextPastTheBound) {
    std::string text = "{";
    // With 50000 names, comparing each new one with all before it would take about 1.25 billion
    // comparisons, which the CPU time bound below is there to catch.
    for (int i = 0; i < 50000; ++i) text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
    text += "\"k7\": -1}";
    Json object;
    EXPECT_LT(thread_cpu_time_of([&] { object = parse_json(text); }).count(), 100);
    ASSERT_EQ(object.size(), 50000u);
    EXPECT_EQ(object.begin().key(), "k0");
    EXPECT_EQ(object["k7"], -1);  // a repeated name keeps its place and takes the last value
    EXPECT_EQ(std::next(object.begin(), 7).key(), "k7");

    // The two quotes take the missing 2 bytes, so the text is exactly at the bound. The extra
    // space further down adds nothing to the value but is still counted, because the limit is on
    // the text.
    const std::string at_bound = "\"" + std::string(MAX_JSON_TEXT_BYTES - 2, 'a') + "\"";
    EXPECT_EQ(parse_json(at_bound).get_ref<const std::string&>().size(), MAX_JSON_TEXT_BYTES - 2);
    try {
        parse_json(at_bound + " ");
        ADD_FAILURE() << "a text past the bound was read";
    } catch (const JsonTextError& e) {
        EXPECT_NE(std::string(e.what()).find("larger than 4194304 bytes"), std::string::npos) << e.what();
    }
}

TEST(ParseJson, RejectsBadTextWithAClearError) {
    // NaN and Infinity are refused as words, although 1e400 reads as infinite. The last entry is
    // well formed and fails just for being one level too deep.
    const std::string bad[] = {
        "", "   ", "{", "[1,]", "{\"a\" 1}", "NaN", "[Infinity]", "{} x", "\"\xff\"", "'single'",
        std::string(MAX_JSON_DEPTH + 1, '[') + std::string(MAX_JSON_DEPTH + 1, ']'),
    };
    for (const auto& text : bad) {
        try {
            parse_json(text);
            // ADD_FAILURE lets the remaining texts run, where FAIL would leave the test. Cutting
            // to 40 characters keeps the deeply nested text out of the log.
            ADD_FAILURE() << "accepted: " << text.substr(0, 40);
        } catch (const JsonTextError& e) {
            // rfind with position 0 can match only at the start, so this is a prefix test. The
            // JSON library's own tag must not show through.
            EXPECT_EQ(std::string(e.what()).rfind("invalid JSON: ", 0), 0u) << e.what();
            EXPECT_EQ(std::string(e.what()).find("[json.exception"), std::string::npos) << e.what();
        }
    }
}

TEST(ParseJson, DepthLimitCountsOnlyRealNesting) {
    std::string deepest = std::string(MAX_JSON_DEPTH, '[') + std::string(MAX_JSON_DEPTH, ']');
    EXPECT_NO_THROW(parse_json(deepest));
    // Brackets inside a string are not nesting, and the escaped quote must not end the string, or
    // the braces after it would count. The size is 5000 brackets, one quote and two braces.
    std::string brackets_in_text = "[\"" + std::string(5000, '[') + "\\\"{{\"]";
    EXPECT_EQ(parse_json(brackets_in_text)[0].get<std::string>().size(), 5003u);
}

}  // namespace
}  // namespace korvelt
