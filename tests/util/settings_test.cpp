/*
 * Checks how .env text is parsed into pairs, how a load puts them into the process environment,
 * and how the getters read them back as text or whole numbers. The parser tests work on strings
 * alone, while the EnvTest ones change the real environment of the test process, so their fixture
 * clears it after each test. The last test pins which names count as secret.
 */
#include "util/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/tk_fixture.h"
#include "util/safe_file.h"

namespace korvelt::settings {
namespace {

struct LineCase {
    const char* line;
    const char* key;    // nullptr: the line is skipped
    // Compared only when key is set; skipped lines leave it null.
    const char* value;
};

TEST(ParseEnvText, ReadsEachLineForm) {
    const LineCase cases[] = {
        {"A=1", "A", "1"},
        {"  B_2 = spaced value  ", "B_2", "spaced value"},
        {"export C=x", "C", "x"},
        {"export\tC=x", "C", "x"},
        {"export=1", "export", "1"},
        {"D=", "D", ""},
        {"E=a # comment", "E", "a"},
        {"E=a#not-a-comment", "E", "a#not-a-comment"},
        {"E= #only", "E", "#only"},
        {"E=http://h/p?q=1&r=#x", "E", "http://h/p?q=1&r=#x"},
        {R"(F="line\nnext \"q\" back\\slash \$x")", "F", "line\nnext \"q\" back\\slash \\$x"},
        {R"(F="  kept  " # comment)", "F", "  kept  "},
        {R"(F="# not a comment")", "F", "# not a comment"},
        {R"(G='literal \n $HOME "q"')", "G", R"(literal \n $HOME "q")"},
        {"G=''", "G", ""},
        {"H=a=b=c", "H", "a=b=c"},
        {"H=$HOME", "H", "$HOME"},
        {"I=crlf\r", "I", "crlf"},
        {"", nullptr, nullptr},
        {"   ", nullptr, nullptr},
        {"# A=1", nullptr, nullptr},
        {"  # A=1", nullptr, nullptr},
        {"no equals sign", nullptr, nullptr},
        {"=value", nullptr, nullptr},
        {"1A=x", nullptr, nullptr},
        {"A-B=x", nullptr, nullptr},
        {"A B=x", nullptr, nullptr},
        {R"(J="open)", nullptr, nullptr},
        {R"(J='open)", nullptr, nullptr},
        {R"(J="a" trailing)", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        auto pairs = parse_env_text(c.line);
        if (c.key == nullptr) {
            EXPECT_TRUE(pairs.empty()) << c.line;
            continue;
        }
        // Ends the test on a mismatch, since pairs[0] of an empty result would be undefined.
        ASSERT_EQ(pairs.size(), 1u) << c.line;
        EXPECT_EQ(pairs[0].first, c.key) << c.line;
        EXPECT_EQ(pairs[0].second, c.value) << c.line;
    }
}

TEST(ParseEnvText, KeepsFileOrderAndSkipsOnlyTheBadLines) {
    // The literal is split after the byte order mark because a hex escape swallows following hex
    // digits, and B is one.
    auto pairs = parse_env_text("\xEF\xBB\xBF" "B=1\r\nbad line\nA='2'\n\n# c\nB=3");
    const std::vector<std::pair<std::string, std::string>> expected = {{"B", "1"}, {"A", "2"}, {"B", "3"}};
    EXPECT_EQ(pairs, expected);
    // The explicit length keeps the NUL in the text; without it the string would end at "A=x", a
    // valid line.
    EXPECT_TRUE(parse_env_text(std::string("A=x\0y", 5)).empty());
}

// Sets and clears the variables a test uses, so tests don't leak into each other.
class EnvTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT ends a test early. A variable that a new test sets must join this
    // list, or it leaks into later tests.
    void TearDown() override {
        for (const char* name : {"KORVELT_T_NEW", "KORVELT_T_OLD", "KORVELT_T_EMPTY", "KORVELT_T_TWICE", "KORVELT_T"})
            ::unsetenv(name);
    }
};

TEST_F(EnvTest, LoadEnvFileNeverOverridesTheEnvironment) {
    testing::ScratchDir dir;
    testing::write_file(dir / ".env",
                        "KORVELT_T_NEW=from file\nKORVELT_T_OLD=from file\nKORVELT_T_EMPTY=from file\n"
                        "KORVELT_T_TWICE=first\nKORVELT_T_TWICE=second\n");
    ::setenv("KORVELT_T_OLD", "from environment", 1);
    ::setenv("KORVELT_T_EMPTY", "", 1);
    // NEW and TWICE count once each; OLD and EMPTY were set before the load, and set to empty
    // still counts as set.
    EXPECT_EQ(load_env_file(dir / ".env"), 2);
    EXPECT_EQ(get("KORVELT_T_NEW"), "from file");
    EXPECT_EQ(get("KORVELT_T_OLD"), "from environment");
    EXPECT_EQ(get_raw("KORVELT_T_EMPTY"), "");
    // The last line wins, so a name set by this same load is not taken as already present.
    EXPECT_EQ(get("KORVELT_T_TWICE"), "second");
    // A second load finds everything set already.
    EXPECT_EQ(load_env_file(dir / ".env"), 0);
}

TEST_F(EnvTest, LoadEnvFileMissingIsNothingButAFolderIsAnError) {
    testing::ScratchDir dir;
    EXPECT_EQ(load_env_file(dir / ".env"), 0);
    std::filesystem::create_directory(dir / ".env");
    EXPECT_THROW(load_env_file(dir / ".env"), FileReadError);
}

TEST_F(EnvTest, TypedAccess) {
    EXPECT_EQ(get("KORVELT_T"), std::nullopt);
    EXPECT_EQ(get_raw("KORVELT_T"), std::nullopt);
    EXPECT_EQ(get_or("KORVELT_T", "fallback"), "fallback");
    EXPECT_EQ(get_int("KORVELT_T", 80), 80);

    ::setenv("KORVELT_T", "", 1);
    // Only get_raw tells a variable set to empty from one not set.
    EXPECT_EQ(get("KORVELT_T"), std::nullopt);
    EXPECT_EQ(get_raw("KORVELT_T"), "");
    EXPECT_EQ(get_or("KORVELT_T", "fallback"), "fallback");

    ::setenv("KORVELT_T", "4.3.2.1", 1);
    EXPECT_EQ(get_or("KORVELT_T", "fallback"), "4.3.2.1");

    // The whole text must be a number that fits an int: "12.5" gives the fallback 80, not 12, and
    // 99999999999 is not clamped.
    const std::pair<const char*, int> ints[] = {
        {"18080", 18080}, {" 42 ", 42}, {"-7", -7}, {"+7", 7}, {"0", 0},
        {"12.5", 80},     {"12abc", 80}, {"abc", 80}, {"+-7", 80}, {"99999999999", 80}, {"+", 80},
    };
    for (const auto& [text, expected] : ints) {
        ::setenv("KORVELT_T", text, 1);
        EXPECT_EQ(get_int("KORVELT_T", 80), expected) << text;
    }
}

TEST(IsSecret, OnlyTheKeySettings) {
    for (const char* name : {"KORVELT_AI_API_KEY", "KORVELT_SPEECH_API_KEY", "KORVELT_OTHER_KEY"})
        EXPECT_TRUE(is_secret(name)) << name;
    // Near misses: KEY in mid-name, no KORVELT_ prefix, and a plural ending.
    for (const char* name : {"KORVELT_AI_URL", "KORVELT_KEYRING_SERVICE", "HOME", "OTHER_API_KEY", "KORVELT_AI_API_KEYS"})
        EXPECT_FALSE(is_secret(name)) << name;
}

}  // namespace
}  // namespace korvelt::settings
