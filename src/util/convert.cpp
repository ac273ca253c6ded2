/*
 * Converts JSON values and text to integers, truth values and printable numbers, and does floored
 * division and line-end handling. Integer text is stripped, then parsed into sign, magnitude and
 * an overflow flag; that flag lets py_int fail where py_int_clamped picks a bound. The JSON form
 * of number_text passes floats to the double form, which lays out shortest round-trip digits
 * itself. Program output has its line ends normalised before invalid UTF-8 is replaced.
 */
#include "util/convert.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "util/json_text.h"
#include "util/utf8.h"

namespace korvelt {

namespace {

// 2^63: the first double beyond the range of long long.
constexpr double TWO_POW_63 = 9223372036854775808.0;

// Length of the white-space character at the start of `s`, or 0.
std::size_t space_at(std::string_view s) {
    // Plain char may be signed, and then a byte such as 0xC2 would compare as negative and match
    // none of the tests below.
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    if (s.empty()) return 0;
    const unsigned char c = b(0);
    if (c == ' ' || (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x1F)) return 1;
    if (c == 0xC2 && s.size() >= 2 && (b(1) == 0x85 || b(1) == 0xA0)) return 2;
    // The remaining forms are three bytes long, so this check must come before b(1) and b(2) are
    // read.
    if (s.size() < 3) return 0;
    const unsigned c1 = b(1), c2 = b(2);
    if (c == 0xE1 && c1 == 0x9A && c2 == 0x80) return 3;  // U+1680
    if (c == 0xE2 && c1 == 0x80 && ((c2 >= 0x80 && c2 <= 0x8A) || c2 == 0xA8 || c2 == 0xA9 || c2 == 0xAF))
        return 3;                                          // U+2000-200A, U+2028, U+2029, U+202F
    if (c == 0xE2 && c1 == 0x81 && c2 == 0x9F) return 3;  // U+205F
    if (c == 0xE3 && c1 == 0x80 && c2 == 0x80) return 3;  // U+3000
    return 0;
}

// Length of the white-space character that ends `s`, or 0.
std::size_t space_before_end(std::string_view s) {
    // Tries suffixes of one to three bytes and accepts one only if it is a single space character
    // in full. For text ending in C2 A0, the lone A0 fails and the two-byte suffix matches.
    for (std::size_t len = 1; len <= 3 && len <= s.size(); ++len) {
        if (space_at(s.substr(s.size() - len)) == len) return len;
    }
    return 0;
}

// The result points into the caller's text and must not outlive it; text of white space alone
// becomes empty.
std::string_view strip_view(std::string_view s) {
    while (std::size_t n = space_at(s)) s.remove_prefix(n);
    while (std::size_t n = space_before_end(s)) s.remove_suffix(n);
    return s;
}

// Sign and magnitude stay apart so that 2^63, the magnitude of LLONG_MIN, can be held. Once
// overflow is set, the magnitude must not be used, but the sign still tells which way the number
// went.
struct ParsedInt {
    bool negative = false;
    bool overflow = false;  // the magnitude does not fit in 63 bits
    unsigned long long magnitude = 0;
};

// Sign and ASCII digits after stripping; nothing for any other text.
std::optional<ParsedInt> parse_int_text(std::string_view text) {
    std::string_view s = strip_view(text);
    ParsedInt p;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        p.negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // Blank text and a lone sign end here as malformed.
    if (s.empty()) return std::nullopt;
    for (char ch : s) {
        if (ch < '0' || ch > '9') return std::nullopt;
        const unsigned d = static_cast<unsigned>(ch - '0');
        // Scanning goes on after an overflow because a later non-digit must still make the whole
        // text malformed.
        if (!p.overflow) {
            // Tested before multiplying, since unsigned arithmetic would wrap silently. With
            // magnitude 1844674407370955161, a next digit of 5 just fits in 64 bits and 6 does
            // not.
            if (p.magnitude > (ULLONG_MAX - d) / 10) {
                p.overflow = true;
            } else {
                p.magnitude = p.magnitude * 10 + d;
            }
        }
    }
    // The negative range reaches one further: -9223372036854775808 is accepted, while the same
    // digits without the minus overflow.
    const unsigned long long limit = p.negative ? 9223372036854775808ULL : 9223372036854775807ULL;
    if (p.magnitude > limit) p.overflow = true;
    return p;
}

// Requires overflow to be false. LLONG_MIN is returned directly because its magnitude has no
// positive long long to negate.
long long signed_value(const ParsedInt& p) {
    if (p.negative) return p.magnitude == 9223372036854775808ULL ? LLONG_MIN : -static_cast<long long>(p.magnitude);
    return static_cast<long long>(p.magnitude);
}

}  // namespace

bool truthy(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
        case Json::value_t::discarded:
            return false;
        case Json::value_t::boolean:
            return value.get<bool>();
        case Json::value_t::number_integer:
            return value.get<long long>() != 0;
        case Json::value_t::number_unsigned:
            return value.get<unsigned long long>() != 0;
        case Json::value_t::number_float:
            return value.get<double>() != 0.0;  // NaN compares unequal: true
        case Json::value_t::string:
            return !value.get_ref<const std::string&>().empty();
        case Json::value_t::array:
        case Json::value_t::object:
        case Json::value_t::binary:
            return !value.empty();
    }
    return false;
}

std::optional<long long> py_int_text(std::string_view text) {
    const auto p = parse_int_text(text);
    if (!p || p->overflow) return std::nullopt;
    return signed_value(*p);
}

std::optional<long long> py_int(const Json& value) {
    switch (value.type()) {
        case Json::value_t::boolean:
            return value.get<bool>() ? 1 : 0;
        case Json::value_t::number_integer:
            return value.get<long long>();
        case Json::value_t::number_unsigned: {
            const auto u = value.get<unsigned long long>();
            if (u > static_cast<unsigned long long>(LLONG_MAX)) return std::nullopt;
            return static_cast<long long>(u);
        }
        case Json::value_t::number_float: {
            const double t = std::trunc(value.get<double>());
            // The lower bound is included because -2^63 is a valid long long, while 2^63 is not.
            // Casting a double outside this range would be undefined behaviour.
            if (!std::isfinite(t) || t < -TWO_POW_63 || t >= TWO_POW_63) return std::nullopt;
            return static_cast<long long>(t);
        }
        case Json::value_t::string:
            return py_int_text(value.get_ref<const std::string&>());
        default:
            return std::nullopt;
    }
}

// Needs lo <= hi. Booleans and signed integers take the default branch through py_int; the other
// number forms and text are handled apart so that values too large for py_int can still be
// clamped.
std::optional<long long> py_int_clamped(const Json& value, long long lo, long long hi) {
    const auto clamp = [&](long long v) { return v < lo ? lo : (v > hi ? hi : v); };
    switch (value.type()) {
        case Json::value_t::number_unsigned: {
            const auto u = value.get<unsigned long long>();
            if (u > static_cast<unsigned long long>(LLONG_MAX)) return hi >= 0 ? hi : lo;
            return clamp(static_cast<long long>(u));
        }
        case Json::value_t::number_float: {
            const double t = std::trunc(value.get<double>());
            // Infinities give nothing here, unlike large finite floats, which end at a bound.
            if (std::isnan(t) || std::isinf(t)) return std::nullopt;
            if (t < static_cast<double>(lo)) return lo;
            if (t > static_cast<double>(hi)) return hi;
            return clamp(static_cast<long long>(t));
        }
        case Json::value_t::string: {
            const auto p = parse_int_text(value.get_ref<const std::string&>());
            if (!p) return std::nullopt;
            // The sign alone picks the bound: for 0..100, a 30-digit number gives 100 and its
            // negative gives 0.
            if (p->overflow) return p->negative ? lo : hi;
            return clamp(signed_value(*p));
        }
        default: {
            const auto v = py_int(value);
            if (!v) return std::nullopt;
            return clamp(*v);
        }
    }
}

long long to_int(const Json& value, std::string_view what) {
    if (const auto v = py_int(value)) return *v;
    throw ConversionError(std::string(what) + ": no integer form in " + dump_for_message(value));
}

long long floor_div(long long a, long long b) {
    if (b == 0) throw std::domain_error("integer division by zero");
    // The quotient would be 2^63, which long long cannot hold.
    if (a == LLONG_MIN && b == -1) throw std::overflow_error("integer division overflows");
    const long long q = a / b;
    // C++ division truncates toward zero, so an inexact quotient with differing signs is one too
    // high: -7 / 2 gives -3 with remainder -1, corrected to -4.
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

long long floor_mod(long long a, long long b) {
    if (b == 0) throw std::domain_error("integer modulo by zero");
    // The remainder is zero for any a, and returning early avoids LLONG_MIN % -1, which is
    // undefined.
    if (b == -1) return 0;
    const long long r = a % b;
    // Adding b moves the remainder to the divisor's sign: -7 by 2 gives -1, then 1.
    return (r != 0 && ((r < 0) != (b < 0))) ? r + b : r;
}

// The float // and % follow the classic divmod: fmod, then a correction toward the divisor's sign.
double floor_div(double a, double b) {
    if (b == 0.0) throw std::domain_error("float division by zero");
    double mod = std::fmod(a, b);
    double div = (a - mod) / b;
    // For -7.5 by 2, fmod gives -1.5 and div is -3; the signs of mod and b differ, so the result
    // becomes -4.
    if (mod != 0.0 && ((b < 0) != (mod < 0))) div -= 1.0;
    // A zero quotient keeps the sign of the true quotient, so -0.0 by 2 gives -0.0.
    if (div == 0.0) return std::copysign(0.0, a / b);
    double floordiv = std::floor(div);
    // div should be whole already, but rounding may leave it just under an integer; floor would
    // then be one too low, and this step restores it.
    if (div - floordiv > 0.5) floordiv += 1.0;
    return floordiv;
}

double floor_mod(double a, double b) {
    if (b == 0.0) throw std::domain_error("float modulo by zero");
    double mod = std::fmod(a, b);
    if (mod != 0.0) {
        if ((b < 0) != (mod < 0)) mod += b;
    } else {
        // fmod gives a zero the dividend's sign; here it takes the divisor's, so -6.0 by 3.0 gives
        // 0.0.
        mod = std::copysign(0.0, b);
    }
    return mod;
}

// Relies on the default floating-point rounding mode, since nearbyint follows whichever mode is
// current.
double round_half_even(double x) { return std::nearbyint(x); }

double round_digits(double x, int digits) {
    if (!std::isfinite(x)) return x;
    // printf rounds the exact binary value correctly; strtod reads the nearest double back.
    char buf[400];
    // The largest double has 309 digits before the point, so with sign, point, 15 decimals and
    // terminator it fits in buf. Digits outside 0..15 use the nearest bound.
    std::snprintf(buf, sizeof buf, "%.*f", std::clamp(digits, 0, 15), x);
    return std::strtod(buf, nullptr);
}

std::string number_text(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";

    // Shortest round-trip digits and exponent, then the layout: plain digits for decimal
    // exponents -4 .. 15, scientific notation outside.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    std::string out;
    // The sign is taken off the text rather than tested on the value, so -0.0 keeps its minus and
    // prints as "-0.0".
    if (!sci.empty() && sci.front() == '-') {
        out = "-";
        sci.erase(0, 1);
    }
    const std::size_t e_pos = sci.find('e');
    const int exp10 = std::atoi(sci.c_str() + e_pos + 1);
    std::string digits = sci.substr(0, e_pos);
    if (digits.size() > 1) digits.erase(1, 1);  // drop the point after the first digit
    const int n = static_cast<int>(digits.size());
    // Traced for 1234.5: the scientific text is "1.2345e+03", digits become "12345" and exp10 is
    // 3, so point is 4 and the output is "1234.5".
    const int point = exp10 + 1;  // digits before the decimal point

    // 1e16 has point 17 and 1e-05 has point -4, so both go scientific; 0.0001 has point -3 and
    // stays plain.
    if (point > 16 || point <= -4) {
        out += digits.substr(0, 1);
        if (n > 1) out += "." + digits.substr(1);
        char exp_text[16];
        // Pads the exponent to at least two digits, as in "1e-05"; three-digit exponents are
        // written in full.
        std::snprintf(exp_text, sizeof exp_text, "e%c%02d", exp10 < 0 ? '-' : '+', std::abs(exp10));
        out += exp_text;
    } else if (point <= 0) {
        out += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else if (point < n) {
        out += digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
    } else {
        // Pads with zeros up to the point and adds ".0", which marks the value as a float: digits
        // "15" with point 4 give "1500.0".
        out += digits + std::string(static_cast<std::size_t>(point - n), '0') + ".0";
    }
    return out;
}

const char* py_bool(bool value) { return value ? "True" : "False"; }

std::string py_str(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return "None";
    if (value.is_number() || value.is_boolean()) return number_text(value);
    return dump_compact(value);
}

std::string number_text(const Json& value) {
    switch (value.type()) {
        case Json::value_t::boolean:
            return py_bool(value.get<bool>());
        case Json::value_t::number_integer:
            return std::to_string(value.get<long long>());
        case Json::value_t::number_unsigned:
            return std::to_string(value.get<unsigned long long>());
        case Json::value_t::number_float:
            return number_text(value.get<double>());
        default:
            throw ConversionError("not a number: " + dump_for_message(value));
    }
}

std::string py_strip(std::string_view text) { return std::string(strip_view(text)); }

// The lines are views into text, so the caller must keep it alive while using them.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.push_back(text.substr(start, i - start));
        // Skips the LF of a CR LF pair, which would otherwise count as a second, empty line.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // Adds the rest only if something follows the last line end: "a\n\nb" gives "a", "" and "b",
    // while "a\n" gives just "a".
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::string normalise_line_ends(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out += text[i];
            continue;
        }
        out += '\n';
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    return out;
}

// CR and LF bytes never occur inside a multi-byte UTF-8 sequence, so rewriting them first splits
// no valid character.
std::string program_output_text(std::string_view raw) { return utf8_replace_invalid(normalise_line_ends(raw)); }

}  // namespace korvelt
