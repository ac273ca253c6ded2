/*
 * Decodes, encodes and repairs UTF-8 text. decode_utf8 judges one sequence at a time, and the
 * walks here advance by the length it reports, which is 1 for an invalid byte, so they cannot
 * stall. with_invalid_bytes is the shared walk behind dropping, replacing and surrogate-escaping;
 * append_utf8 and surrogate_at write and recognise the three-byte surrogates that carry raw bytes.
 */
#include "util/utf8.h"

namespace korvelt {

namespace {

// The text with its valid sequences kept and every byte that starts none handed to `invalid`.
template <typename OnInvalid>
std::string with_invalid_bytes(std::string_view text, OnInvalid invalid) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const CodePoint cp = decode_utf8(text, i);
        if (cp.valid)
            out.append(text.substr(i, cp.length));
        else
            invalid(out, static_cast<unsigned char>(text[i]));
        // After an invalid lead only that byte is passed, and the next one is judged afresh: E2 82
        // 41 hands over E2 and 82 and keeps the "A".
        i += cp.length;
    }
    return out;
}

}  // namespace

CodePoint decode_utf8(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return {lead, 1, true};
    std::size_t extra;
    // min is the smallest value that needs this many bytes; a smaller result is an overlong form.
    // C0 AF decodes to 0x2F, below 0x80, and is refused.
    char32_t cp, min;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, min = 0x10000;
    } else {
        // A continuation byte (80 to BF) or F8 and above cannot start a sequence.
        return {lead, 1, false};
    }
    // i + extra is the index of the sequence's last byte, which must lie inside the text.
    if (i + extra >= text.size()) return {lead, 1, false};
    for (std::size_t k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return {lead, 1, false};
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {lead, 1, false};
    return {cp, extra + 1, true};
}

void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::optional<char32_t> surrogate_at(std::string_view text, std::size_t i) {
    if (i + 2 >= text.size()) return std::nullopt;
    const auto b0 = static_cast<unsigned char>(text[i]), b1 = static_cast<unsigned char>(text[i + 1]),
               b2 = static_cast<unsigned char>(text[i + 2]);
    // ED followed by A0 to BF is the three-byte form of U+D800 to U+DFFF, which decode_utf8
    // refuses, hence this separate check.
    if (b0 != 0xED || b1 < 0xA0 || b1 > 0xBF || (b2 & 0xC0) != 0x80) return std::nullopt;
    return static_cast<char32_t>(0xD000 | ((b1 & 0x3F) << 6) | (b2 & 0x3F));
}

std::string bytes_to_surrogates(std::string_view bytes) {
    // ASCII bytes are valid, so only 80 to FF arrive here and become U+DC80 to U+DCFF. A surrogate
    // already encoded in the input is invalid too, so its three bytes are escaped one by one and
    // the way back stays exact.
    return with_invalid_bytes(bytes, [](std::string& out, unsigned char byte) { append_utf8(out, 0xDC00 + byte); });
}

std::string surrogates_to_bytes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::optional<char32_t> s = surrogate_at(text, i);
        // Only the range bytes_to_surrogates produces is turned back: ED B3 BF is U+DCFF and gives
        // the byte FF. Other surrogates are copied as they are.
        if (s && *s >= 0xDC80 && *s <= 0xDCFF) {
            out += static_cast<char>(*s - 0xDC00);
            i += 3;
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::size_t utf8_first_invalid(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const CodePoint cp = decode_utf8(text, i);
        if (!cp.valid) return i;
        i += cp.length;
    }
    return std::string_view::npos;
}

std::string utf8_drop_invalid(std::string_view text) {
    return with_invalid_bytes(text, [](std::string&, unsigned char) {});
}

std::string utf8_replace_invalid(std::string_view text) {
    return with_invalid_bytes(text, [](std::string& out, unsigned char) { out.append("\xEF\xBF\xBD"); });
}

std::string utf8_prefix(std::string_view text, std::size_t count) {
    std::size_t end = 0;
    // end moves by whole sequences, so the cut falls between characters; a count past the end
    // gives the whole text.
    for (std::size_t taken = 0; taken < count && end < text.size(); ++taken) end += decode_utf8(text, end).length;
    return std::string(text.substr(0, end));
}

}  // namespace korvelt
