/*
 * Suggests a display colour for a channel name. color_for_name brings the name to lower case,
 * trims it and walks NAME_COLOR_MAP until a keyword occurs in it. lower_case goes through the text
 * one code point at a time and asks lower_of for the small form. Keywords are compared byte by
 * byte, so a new one must be written in lower case to match.
 */
#include "model/channel_color.h"

#include "util/convert.h"
#include "util/utf8.h"

namespace korvelt {

// "kaltweiß" contains "weiß", so the two tinted whites must stay above plain white. Order also
// decides names with two colours: "Rosarot" is red, because the row with "rot" comes before the
// one with "rosa".
const std::vector<NameColorRow> NAME_COLOR_MAP = {
    {{"kaltweiß", "kaltweiss", "cold white", "kw"}, "#E8F4FF"},
    {{"warmweiß", "warmweiss", "warm white", "ww"}, "#FFB347"},
    {{"weiß", "weiss", "white"}, "#FFFFFF"},
    {{"blau", "blue"}, "#3399FF"},
    {{"rot", "red"}, "#FF4422"},
    {{"grün", "gruen", "green"}, "#00CC44"},
    {{"uv", "ultraviolett"}, "#9933FF"},
    {{"cyan", "türkis", "tuerkis"}, "#00CCCC"},
    {{"gelb", "yellow"}, "#FFEE00"},
    {{"orange"}, "#FF8800"},
    {{"pink", "rosa"}, "#FF66AA"},
    {{"aqua"}, "#00FFCC"},
    {{"magenta"}, "#FF00CC"},
};

namespace {

// The lower-case form of a code point; the code point itself when it has none here.
char32_t lower_of(char32_t cp) {
    if (cp >= 'A' && cp <= 'Z') return cp + 32;
    // 0xD7 is the multiplication sign, which sits among the capitals and has no small form.
    if ((cp >= 0xC0 && cp <= 0xDE && cp != 0xD7)) return cp + 32;
    // Has to come before the next block, where the even 0x178 would be paired with 0x179.
    if (cp == 0x178) return 0xFF;  // Ÿ
    if (cp >= 0x100 && cp <= 0x17F) {
        // Latin Extended-A pairs capital and small letters; the pairing parity flips twice.
        const bool odd_capitals = (cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E);
        const bool unpaired = cp == 0x130 || cp == 0x131 || cp == 0x138 || cp == 0x149 || cp == 0x17F;
        if (unpaired) return cp;
        // In these two stretches the capitals are odd: 0x139 gives 0x13A, while 0x13A is already
        // small and stays. Elsewhere in the block they are even, so 0x100 gives 0x101.
        if (odd_capitals) return (cp % 2 == 1) ? cp + 1 : cp;
        return (cp % 2 == 0) ? cp + 1 : cp;
    }
    if (cp == 0x1E9E) return 0xDF;  // ẞ
    if (cp == 0x212A) return 'k';   // Kelvin sign
    if (cp == 0x2126) return 0x3C9; // Ohm sign
    if (cp == 0x386) return 0x3AC;
    if (cp >= 0x388 && cp <= 0x38A) return cp + 37;
    if (cp == 0x38C) return 0x3CC;
    if (cp == 0x38E || cp == 0x38F) return cp + 63;
    if ((cp >= 0x391 && cp <= 0x3A1) || (cp >= 0x3A3 && cp <= 0x3AB)) return cp + 32;
    if (cp >= 0x400 && cp <= 0x40F) return cp + 80;
    if (cp >= 0x410 && cp <= 0x42F) return cp + 32;
    return cp;
}

}  // namespace

std::string lower_case(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const CodePoint point = decode_utf8(text, i);
        if (!point.valid) {
            // Moves on by a single byte, so decoding is tried again at the very next one and valid
            // text after a bad byte is still lowered.
            out += text[i++];  // not UTF-8: kept as it is
            continue;
        }
        const char32_t cp = point.value;
        const std::size_t len = point.length;
        const char32_t lower = lower_of(cp);
        // Handled here because the small form takes two code points, which lower_of can't return;
        // it gives 0x130 back unchanged.
        if (cp == 0x130) {
            out += "i\xCC\x87";  // İ lowers to i with a combining dot above
        } else if (lower != cp) {
            append_utf8(out, lower);
        } else {
            out.append(text.substr(i, len));
        }
        i += len;
    }
    return out;
}

std::optional<std::string> color_for_name(std::string_view name) {
    const std::string normal = py_strip(lower_case(name));
    for (const NameColorRow& row : NAME_COLOR_MAP) {
        for (std::string_view keyword : row.keywords) {
            if (normal.find(keyword) != std::string::npos) return std::string(row.color);
        }
    }
    return std::nullopt;
}

}  // namespace korvelt
