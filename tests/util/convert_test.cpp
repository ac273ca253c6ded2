/*
 * Checks the conversions that take a JSON value or a number and give a truth value, an integer, a
 * rounded number, a printed text or a stripped text. Most tests walk a table of inputs and
 * expected results, and print the failing input so that one bad row can be told from its
 * neighbours. An integer conversion that fails yields an empty optional in two of the functions
 * and an exception in the third, which also names the value. The expected results follow Python's
 * rules for truth, floor division, ties and number text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "util/convert.h"

using namespace korvelt;

namespace {
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();
}  // namespace

TEST(Truthy, FollowsTheValueNotItsText) {
    // Numbers are false when equal to zero, so -0.0 is false while NaN, which equals nothing, is
    // true. Strings and containers go by emptiness alone: "false", "0" and [0] are all true.
    const std::pair<Json, bool> cases[] = {
        {nullptr, false},      {false, false},          {true, true},        {0, false},
        {0u, false},           {-3, true},              {0.0, false},        {-0.0, false},
        {0.25, true},          {NaN, true},             {"", false},         {"false", true},
        {"0", true},           {Json::array(), false},  {Json::array({0}), true}, {Json::object(), false},
        {Json::object({{"a", 0}}), true},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(truthy(value), expected) << value.dump();
}

TEST(PyInt, ConvertsOrFails) {
    // Real numbers lose their fraction toward zero (-3.99 gives -3), but a string must be a whole
    // decimal number, so "12.5" fails where 450.9 passes. The bounds are exact:
    // 9223372036854775807 is taken and one more fails. As a double, -2^63 is still in range while
    // +2^63 is not.
    const std::pair<Json, std::optional<long long>> cases[] = {
        {42, 42},
        {-7, -7},
        {450.9, 450},
        {-0.5, 0},
        {-3.99, -3},
        {true, 1},
        {false, 0},
        {" 12 ", 12},
        {"\t+5\n", 5},
        {"-0012", -12},
        {"\xC2\xA0" "7\xE3\x80\x80", 7},  // no-break and ideographic spaces around
        {"9223372036854775807", std::numeric_limits<long long>::max()},
        {"-9223372036854775808", std::numeric_limits<long long>::min()},
        {"9223372036854775808", std::nullopt},
        {"12.5", std::nullopt},
        {"1e3", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"+", std::nullopt},
        {"- 5", std::nullopt},
        {"5 5", std::nullopt},
        {"0x10", std::nullopt},
        {"\xD9\xA3", std::nullopt},  // a non-ASCII digit
        {NaN, std::nullopt},
        {Inf, std::nullopt},
        {-Inf, std::nullopt},
        {1e19, std::nullopt},
        {-9223372036854775808.0, std::numeric_limits<long long>::min()},
        {9223372036854775808.0, std::nullopt},
        {18446744073709551615u, std::nullopt},
        {nullptr, std::nullopt},
        {Json::array({1}), std::nullopt},
        {Json::object(), std::nullopt},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(py_int(value), expected) << value.dump();
}

TEST(PyInt, ClampedKeepsHugeValuesAtTheBounds) {
    // Digits too long for a long long still have a sign, so they land on the bound at that end
    // instead of failing. Infinity does not clamp: it fails like NaN, although 1e300 gives 100.
    const std::pair<Json, std::optional<long long>> cases[] = {
        {120, 100},  {-5, 0},   {33.7, 33},    {1e300, 100}, {-1e300, 0}, {"123456789012345678901234567890", 100},
        {"-99999999999999999999999", 0},       {18446744073709551615u, 100}, {true, 1},
        {NaN, std::nullopt},   {Inf, std::nullopt}, {"1.5", std::nullopt},     {nullptr, std::nullopt},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(py_int_clamped(value, 0, 100), expected) << value.dump();
}

TEST(PyInt, ToIntNamesTheValueInItsError) {
    EXPECT_EQ(to_int("  8 ", "minute"), 8);
    try {
        to_int("abc", "minute");
        FAIL() << "no error";
    } catch (const ConversionError& e) {
        EXPECT_NE(std::string(e.what()).find("minute"), std::string::npos);
        // The value appears in its JSON form, quotes included, so a string can be told from a
        // number in the message.
        EXPECT_NE(std::string(e.what()).find("\"abc\""), std::string::npos);
    }
    EXPECT_THROW(to_int(nullptr, "level"), std::runtime_error);
}

TEST(FloorDivision, RoundsTowardMinusInfinity) {
    struct Case {
        long long a, b, div, mod;
    };
    // The pairs keep a == b * div + mod, and a nonzero mod has the sign of b. For -5 and 60 the
    // quotient is -1 and the remainder -5 + 60 = 55, where C++'s own operators would give 0 and
    // -5.
    const Case cases[] = {
        {7, 2, 3, 1},     {-7, 2, -4, 1},  {7, -2, -4, -1}, {-7, -2, 3, -1}, {-5, 60, -1, 55},
        {1440, 60, 24, 0}, {-60, 60, -1, 0}, {0, 7, 0, 0},   {419, 2, 209, 1}, {-1, 2, -1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(floor_div(c.a, c.b), c.div) << c.a << " // " << c.b;
        EXPECT_EQ(floor_mod(c.a, c.b), c.mod) << c.a << " % " << c.b;
    }
    // The built-in % is undefined for this pair because the quotient 2^63 does not fit, so the
    // remainder 0 needs a path of its own. The division has no such answer and throws below.
    EXPECT_EQ(floor_mod(std::numeric_limits<long long>::min(), -1LL), 0);
    EXPECT_THROW(floor_div(1LL, 0LL), std::domain_error);
    EXPECT_THROW(floor_div(std::numeric_limits<long long>::min(), -1LL), std::overflow_error);

    struct RealCase {
        double a, b, div, mod;
    };
    // In the last row the stored 0.3 is a little below and the stored 0.1 a little above the
    // written value, so 0.1 fits only twice and almost a whole 0.1 remains.
    const RealCase real_cases[] = {
        {7.5, 2.0, 3.0, 1.5}, {-7.5, 2.0, -4.0, 0.5}, {7.5, -2.0, -4.0, -0.5}, {-1.0, 60.0, -1.0, 59.0},
        {0.3, 0.1, 2.0, 0.09999999999999998},
    };
    for (const RealCase& c : real_cases) {
        EXPECT_EQ(floor_div(c.a, c.b), c.div) << c.a << " // " << c.b;
        EXPECT_EQ(floor_mod(c.a, c.b), c.mod) << c.a << " % " << c.b;
    }
    // EXPECT_EQ could not see this, since -0.0 == 0.0.
    EXPECT_TRUE(std::signbit(floor_div(-0.0, 2.0)));  // a zero quotient keeps its sign
    // Plain division gives -0.0 here, yet the true quotient lies just below zero, so its floor is
    // -1.
    EXPECT_EQ(floor_div(-0.5, Inf), -1.0);
    EXPECT_THROW(floor_div(1.0, 0.0), std::domain_error);
}

TEST(RoundHalfEven, TiesGoToTheEvenNeighbour) {
    const std::pair<double, double> cases[] = {
        {2.5, 2}, {7.5, 8}, {0.5, 0}, {1.5, 2}, {-2.5, -2}, {-3.5, -4}, {2.4999999, 2}, {2.5000001, 3}, {-0.4, -0.0},
    };
    for (const auto& [x, expected] : cases) EXPECT_EQ(round_half_even(x), expected) << x;
}

TEST(RoundDigits, RoundsTheExactStoredValue) {
    struct Case {
        double x;
        int digits;
        double expected;
    };
    // Only values that a double holds exactly can tie: 0.25 goes to the even 0.2 and 0.75 to 0.8.
    // 0.35 is stored slightly below itself and gives 0.3, and 0.05 slightly above and gives 0.1.
    // Scaling by a power of ten before rounding could turn such near misses into false ties.
    for (const Case& c : {Case{0.35, 1, 0.3}, Case{0.25, 1, 0.2}, Case{0.75, 1, 0.8}, Case{0.05, 1, 0.1},
                          Case{29.0, 1, 29.0}, Case{2.675, 2, 2.67}, Case{0.1495, 3, 0.149}, Case{-0.25, 1, -0.2},
                          Case{1e300, 1, 1e300}})
        EXPECT_EQ(round_digits(c.x, c.digits), c.expected) << c.x << " to " << c.digits;
    EXPECT_TRUE(std::isinf(round_digits(Inf, 1)));
}

TEST(NumberText, PrintsNumbersTheWayTheDocumentsHaveThem) {
    // A real number keeps a mark of its type, either ".0" or an exponent, so 7.0 and 7 stay
    // distinct. The exponent form starts at 1e16 and below 0.0001, with at least two exponent
    // digits.
    const std::pair<Json, const char*> cases[] = {
        {7, "7"},
        {-12, "-12"},
        {18446744073709551615u, "18446744073709551615"},
        {7.0, "7.0"},
        {-0.0, "-0.0"},
        {0.1, "0.1"},
        {2.5, "2.5"},
        {1.0 / 3.0, "0.3333333333333333"},
        {123456.789, "123456.789"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {1.5e-7, "1.5e-07"},
        {1e15, "1000000000000000.0"},
        {1e16, "1e+16"},
        {1.25e17, "1.25e+17"},
        {1e300, "1e+300"},
        {NaN, "nan"},
        {-Inf, "-inf"},
        {true, "True"},
        {false, "False"},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(number_text(value), expected) << value.dump();
    // A string of digits is still a string: nothing is parsed here.
    EXPECT_THROW(number_text(Json("7")), ConversionError);
    EXPECT_THROW(number_text(Json()), ConversionError);
}

TEST(PyStrip, TrimsUnicodeSpaceOnly) {
    // Some literals are split in two because a hex escape would otherwise swallow a following
    // letter such as "a" or "b". The middle dot shares its first byte, C2, with the no-break
    // space, so trimming byte by byte would damage it.
    const std::pair<const char*, const char*> cases[] = {
        {"  Reef  ", "Reef"},
        {"\t\n\v\f\r Reef\x1f", "Reef"},
        {"\xC2\xA0Riff\xE2\x80\x83", "Riff"},  // no-break space, em space
        {"\xE2\x80\xAF" "a b\xE3\x80\x80", "a b"},
        {"\xC2\xB7x\xC2\xB7", "\xC2\xB7x\xC2\xB7"},  // a middle dot is no space
        {"\xE2\x80\x8B" "x", "\xE2\x80\x8B" "x"},    // nor is a zero-width space
        {"\xFF x \xFF", "\xFF x \xFF"},              // invalid bytes stay
        {"   ", ""},
        {"", ""},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(py_strip(text), expected) << text;
}
