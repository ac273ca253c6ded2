// The writers: one walk over the value for both forms, numbers through the studio's own number
// text, strings checked as UTF-8 while they are escaped.

#include "util/json_text.h"

#include <algorithm>
#include <cmath>

#include "util/convert.h"
#include "util/utf8.h"

namespace korvelt {

namespace {

struct Layout {
    int indent;          // spaces per level; negative: all on one line
    bool ensure_ascii;   // \uXXXX for every non-ASCII character
    bool replace_bad;    // U+FFFD for invalid UTF-8 instead of throwing (messages only)
};

void append_u_escape(std::string& out, long unit) {
    static const char* hex = "0123456789abcdef";
    out += "\\u";
    // Highest digit first: 0xE9 gives 0, 0, e, 9. The unit must fit in 16 bits, so callers split
    // larger characters first.
    for (int shift = 12; shift >= 0; shift -= 4) out += hex[(unit >> shift) & 0xF];
}

void write_string(std::string& out, const std::string& text, const Layout& layout) {
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = i;
        // A lone surrogate read from a document, or a file name's byte kept as one.
        if (const std::optional<char32_t> surrogate = surrogate_at(text, i)) {
            // Taken before decode_utf8 sees it, and escaped whatever ensure_ascii says; the three
            // bytes count as one unit.
            append_u_escape(out, static_cast<long>(*surrogate));
            i += 3;
            continue;
        }
        const CodePoint point = decode_utf8(text, i);
        // Moves on before the switch, whose cases continue the outer loop directly. The loop only
        // ends if length is at least 1, for an invalid byte too.
        i += point.length;
        long cp = point.value;
        if (!point.valid) {
            if (!layout.replace_bad)
                throw JsonTextError("text is not valid UTF-8: invalid byte at index " + std::to_string(start));
            cp = 0xFFFD;
        }
        switch (cp) {
            case '"': out += "\\\""; continue;
            case '\\': out += "\\\\"; continue;
            case '\b': out += "\\b"; continue;
            case '\f': out += "\\f"; continue;
            case '\n': out += "\\n"; continue;
            case '\r': out += "\\r"; continue;
            case '\t': out += "\\t"; continue;
            default: break;
        }
        // With ensure_ascii DEL (0x7F) is escaped as well, though it is ASCII; otherwise it goes
        // out raw.
        if (cp < 0x20 || (layout.ensure_ascii && cp >= 0x7F)) {
            if (cp >= 0x10000) {
                append_u_escape(out, 0xD800 + ((cp - 0x10000) >> 10));
                append_u_escape(out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
            } else {
                append_u_escape(out, cp);
            }
        } else if (!point.valid) {
            // The source range still holds the bad byte, so the replacement is written out instead
            // of copied.
            out += "\xEF\xBF\xBD";  // a replaced byte
        } else {
            out.append(text, start, i - start);
        }
    }
    out += '"';
}

void write_number(std::string& out, const Json& value) {
    // Only floats are asked for a double; integers are finite as they are and keep their full 64
    // bits.
    const bool finite = !value.is_number_float() || std::isfinite(value.get<double>());
    out += finite ? number_text(value) : "null";
}

void write_value(std::string& out, const Json& value, const Layout& layout, int level) {
    const bool lines = layout.indent >= 0;
    // Called only when lines is true: a negative indent turned into a size would be enormous.
    auto break_line = [&](int depth) {
        out += '\n';
        out.append(static_cast<std::size_t>(layout.indent * depth), ' ');
    };
    if (value.is_object() || value.is_array()) {
        const bool object = value.is_object();
        if (value.empty()) {
            out += object ? "{}" : "[]";
            return;
        }
        out += object ? '{' : '[';
        bool first = true;
        // For an array items() gives the index as key, which is ignored.
        for (const auto& [key, member] : value.items()) {
            // The one-line form puts a space after the comma; before a line break it would be left
            // trailing.
            if (!first) out += lines ? "," : ", ";
            first = false;
            if (lines) break_line(level + 1);
            if (object) {
                write_string(out, key, layout);
                out += ": ";
            }
            write_value(out, member, layout, level + 1);
        }
        if (lines) break_line(level);
        out += object ? '}' : ']';
    } else if (value.is_string()) {
        write_string(out, value.get_ref<const std::string&>(), layout);
    } else if (value.is_number()) {
        write_number(out, value);
    } else if (value.is_boolean()) {
        out += value.get<bool>() ? "true" : "false";
    } else {
        out += "null";
    }
}

}  // namespace

std::string dump_document(const Json& value, bool ensure_ascii, int indent) {
    std::string out;
    // A negative indent would select the one-line form, so it is raised to 0, which keeps the line
    // breaks without any spaces.
    write_value(out, value, {std::max(indent, 0), ensure_ascii, false}, 0);
    return out;
}

std::string dump_compact(const Json& value, bool ensure_ascii) {
    std::string out;
    write_value(out, value, {-1, ensure_ascii, false}, 0);
    return out;
}

std::string dump_for_message(const Json& value) {
    std::string out;
    write_value(out, value, {-1, false, true}, 0);
    // Comparing sizes shows whether the 80-character prefix dropped anything. Exactly 80
    // characters stay whole; 81 become 77 and three dots, 80 again.
    if (utf8_prefix(out, 80).size() < out.size()) out = utf8_prefix(out, 77) + "...";  // past 80 characters
    return out;
}

}  // namespace korvelt
