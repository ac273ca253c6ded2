#pragma once
// The one JSON writer and reader: the indented document form, the compact one-line form
// that the controller and the board files expect, and parsing with a clear error.
//
// Both writers throw JsonTextError for a text value that is not valid UTF-8 (a broken Tk
// text): the caller reports it as a failed write, and nothing half-written reaches a file
// or peer. Nothing is silently replaced, so a stored name never changes behind the user's
// back. A lone surrogate in its three-byte form (as a file name's stray byte is kept) is
// written as its \uXXXX escape.
// NaN and infinities have no JSON form; they are written as null.

#include <stdexcept>
#include <string>
#include <string_view>

#include "util/json.h"

namespace korvelt {

class JsonTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Indented by 4 spaces, members in their order, non-ASCII as raw UTF-8, "[]" and "{}" for
// empty containers, floats as number_text writes them (7.0 stays "7.0", 1e16 is "1e+16"),
// no line end after the last brace.
// With ensure_ascii every non-ASCII character becomes \uXXXX, as in the compact form.
// `indent` spaces per level otherwise (2 for a report printed on a console).
std::string dump_document(const Json& value, bool ensure_ascii = false, int indent = 4);

// One line, ", " between items and ": " after keys: {"a": 1, "b": [1, 2]}.
// With ensure_ascii every non-ASCII character becomes \uXXXX (a surrogate pair beyond
// U+FFFF), as the controller's own reader expects.
std::string dump_compact(const Json& value, bool ensure_ascii = false);

// A value for a diagnostic line: the compact form with invalid UTF-8 replaced, cut to 80
// characters.
std::string dump_for_message(const Json& value);

// How a lone surrogate escape reads: as U+FFFD, or, for the slot registry, whose "file"
// texts keep a file name's stray bytes as U+DC80..U+DCFF, those in their three-byte form
// (the writers escape them again) and any other as U+FFFD.
enum class LoneSurrogates { REPLACE, KEEP_FILE_BYTES };

// The value of a JSON text; its texts are valid UTF-8 (but for file bytes kept as asked).
// A leading UTF-8 byte order mark is skipped; NaN and Infinity literals, trailing garbage,
// invalid UTF-8, nesting deeper than MAX_JSON_DEPTH and a text longer than
// MAX_JSON_TEXT_BYTES throw JsonTextError with the reason, and nothing else is thrown. A
// number too large for a double reads as an infinite float (the model's checks then refuse
// or clamp it), an integer past 64 bits as a float. Linear in the text's length.
Json parse_json(std::string_view text, LoneSurrogates lone = LoneSurrogates::REPLACE);

inline constexpr int MAX_JSON_DEPTH = 1000;
// No reply, document or file the studio reads is legitimately this large.
inline constexpr std::size_t MAX_JSON_TEXT_BYTES = 4u << 20;

}  // namespace korvelt
