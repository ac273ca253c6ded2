#pragma once
// Value conversions with the results the studio's documents and profiles were made with:
// truth of a value, whole-number conversion, floor division, rounding half to even and
// the text of a number. One helper for each, used everywhere.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "util/json.h"

namespace korvelt {

// A value that has no integer form, or a malformed number text.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// False for null, false, 0, 0.0, "", [] and {}; true for everything else (the text "false"
// and NaN included).
bool truthy(const Json& value);

// The whole number of a value: an integer as it is; a float truncated toward zero (NaN,
// infinities and values beyond 64 bits fail); a bool as 0 or 1; a text stripped of white
// space holding an optional sign and ASCII digits only ("12.5" fails). Null and containers fail.
std::optional<long long> py_int(const Json& value);
std::optional<long long> py_int_text(std::string_view text);

// py_int, then clamped to lo..hi. Exact for any magnitude: 1e300 and a 30-digit text give hi.
std::optional<long long> py_int_clamped(const Json& value, long long lo, long long hi);

// py_int that throws ConversionError naming `what` and the value.
long long to_int(const Json& value, std::string_view what);

// Division rounded toward minus infinity and the matching modulo, which takes the sign of
// the divisor (non-negative for a positive divisor). b must not be 0.
long long floor_div(long long a, long long b);
long long floor_mod(long long a, long long b);
// The same for reals, with the float results of // and % (b must not be 0).
double floor_div(double a, double b);
double floor_mod(double a, double b);

// Nearest integer, halfway cases to the even one (2.5 gives 2, 7.5 gives 8).
double round_half_even(double x);
// Rounded to `digits` decimals (0..15) as the exact decimal value of x rounds, halves to
// even: 0.35 gives 0.3 (it is stored just below 0.35), 0.25 gives 0.2. Non-finite x as it is.
double round_digits(double x, int digits);

// A number as the studio always printed it: "7" for an integer, "7.0" for a float,
// shortest round-trip digits ("0.1", "1e-05", "1e+16", "inf", "nan"); a bool as "True" or
// "False". Other values throw ConversionError.
std::string number_text(const Json& value);
std::string number_text(double value);

// A flag as the studio's diagnostic lines always wrote it: "True" or "False".
const char* py_bool(bool value);

// A value as the diagnostic lines write it: a text as it is, null as "None", a flag as
// py_bool, a number as number_text, a list or object in the compact form.
std::string py_str(const Json& value);

// The text without leading and trailing white space (Unicode white space, as names and
// typed texts were always trimmed); bytes that are not valid UTF-8 are kept.
std::string py_strip(std::string_view text);

// The lines of a text, as other programs' output is read: each ends at LF, CR LF or a lone
// CR, and a final line end adds no empty line.
std::vector<std::string_view> split_lines(std::string_view text);

// "\r\n" and a lone "\r" each become "\n".
std::string normalise_line_ends(std::string_view text);

// Another program's output as text: line ends normalised, and each byte that starts no
// valid UTF-8 sequence replaced by U+FFFD, so one stray byte never makes it unusable.
std::string program_output_text(std::string_view raw);

}  // namespace korvelt
