/*
 * Turns colour texts into channel values and back, and blends them. parse_color handles hex forms
 * and two names by itself; color_rgb tries it first and asks Tk only for what is left, remembering
 * the answers. lighten chains color_rgb, mix and to_hex.
 */
#include "ui/color.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>

#include "tk/interp.h"
#include "ui/value.h"
#include "util/ascii.h"

namespace korvelt::ui {

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::optional<Rgb> parse_color(const std::string& text) {
    // The length test also keeps the loop within digits: 3 or 6 characters follow the sign.
    if (!text.empty() && text[0] == '#' && (text.size() == 7 || text.size() == 4)) {
        int digits[6];
        size_t n = text.size() - 1;
        for (size_t i = 0; i < n; ++i) {
            digits[i] = hex_digit(text[i + 1]);
            if (digits[i] < 0) return std::nullopt;
        }
        if (n == 6) return Rgb{digits[0] * 16 + digits[1], digits[2] * 16 + digits[3], digits[4] * 16 + digits[5]};
        // A short digit stands for itself doubled, which is times 17: 8 becomes 136, or 0x88.
        return Rgb{digits[0] * 17, digits[1] * 17, digits[2] * 17};
    }
    const std::string lowered = ascii_lower(text);
    if (lowered == "white") return Rgb{255, 255, 255};
    if (lowered == "black") return Rgb{0, 0, 0};
    return std::nullopt;
}

Rgb color_rgb(const std::string& text) {
    if (auto c = parse_color(text)) return *c;
    static std::map<std::string, Rgb> named;
    auto it = named.find(text);
    if (it != named.end()) return it->second;
    // An empty or transparent text is refused here, as is any other name while there is no
    // interpreter to ask.
    if (!tk::initialized() || is_transparent(text)) throw Error("not a colour: \"" + text + "\"");
    std::vector<std::string> parts;
    try {
        parts = tk::split_list(tk::call({"winfo", "rgb", ".", text}));
    } catch (const tk::TclError&) {
        throw Error("not a colour: \"" + text + "\"");
    }
    if (parts.size() != 3) throw Error("not a colour: \"" + text + "\"");
    // Tk reports channels from 0 to 65535, and 65535 / 257 is 255.
    Rgb c{tk::to_int(parts[0]) / 257, tk::to_int(parts[1]) / 257, tk::to_int(parts[2]) / 257};
    // Only successes are stored, so an unknown name is looked up again next time.
    named.emplace(text, c);
    return c;
}

std::string to_hex(Rgb c) {
    // Room for the sign, six digits and the final null; the clamping keeps each channel to two
    // digits.
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", std::clamp(c.r, 0, 255), std::clamp(c.g, 0, 255),
                  std::clamp(c.b, 0, 255));
    return buf;
}

// Written by hand: the status ring formats over a hundred colours 60 times a second.
std::string to_hex_lower(Rgb c) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out(7, '#');
    const int channels[] = {std::clamp(c.r, 0, 255), std::clamp(c.g, 0, 255), std::clamp(c.b, 0, 255)};
    for (int i = 0; i < 3; ++i) {
        // High four bits first, then the low four: 171 becomes "ab".
        out[static_cast<size_t>(1 + 2 * i)] = DIGITS[channels[i] >> 4];
        out[static_cast<size_t>(2 + 2 * i)] = DIGITS[channels[i] & 15];
    }
    return out;
}

Rgb mix(Rgb a, Rgb b, double t) {
    // Rounds to nearest: from 0 to 255 at 0.2 gives 51. A t outside 0 to 1 can leave the channel
    // range, which the hex writers clamp.
    auto m = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return Rgb{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

std::string lighten(const std::string& color, double amount) {
    return to_hex(mix(color_rgb(color), Rgb{255, 255, 255}, amount));
}

}  // namespace korvelt::ui
