#pragma once
// UTF-8 code points: the one decoder and encoder behind the JSON text, the name matching
// and the character walks of loose document values.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korvelt {

struct CodePoint {
    char32_t value = 0;
    std::size_t length = 1;  // bytes taken; 1 for a byte that starts no valid sequence
    bool valid = false;
};

// The code point starting at text[i] (i < text.size()). Overlong forms, surrogates, values
// past U+10FFFF and cut-short sequences are not valid.
CodePoint decode_utf8(std::string_view text, std::size_t i);

// The offset of the first byte that starts no valid sequence, or npos for valid UTF-8.
std::size_t utf8_first_invalid(std::string_view text);

// The text with every byte that starts no valid sequence left out, as replies from devices
// are read.
std::string utf8_drop_invalid(std::string_view text);

// The text with every byte that starts no valid sequence replaced by U+FFFD, as the output
// of other programs is read.
std::string utf8_replace_invalid(std::string_view text);

// The first `count` characters of the text (a byte that starts no valid sequence counts as
// one): never a cut sequence.
std::string utf8_prefix(std::string_view text, std::size_t count);

// Appends the UTF-8 form of `cp`; a surrogate is written in the same three-byte form.
void append_utf8(std::string& out, char32_t cp);

// The lone surrogate whose three-byte form starts at text[i], or nothing.
std::optional<char32_t> surrogate_at(std::string_view text, std::size_t i);

// A file name's bytes as a text that JSON can hold: valid UTF-8 stays as it is, and every
// byte that starts no valid sequence becomes the lone surrogate U+DC00 + byte (in its
// three-byte form), as Python's file-system encoding writes it; the writers escape it as
// \udcXX. surrogates_to_bytes gives the bytes back.
std::string bytes_to_surrogates(std::string_view bytes);
std::string surrogates_to_bytes(std::string_view text);

}  // namespace korvelt
