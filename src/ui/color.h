#pragma once
// Colour arithmetic for the kit's drawing: parsing "#RRGGBB" (either case, also "#RGB"
// and the few names the program uses), mixing and lightening. No Tk needed.

#include <optional>
#include <string>

namespace korvelt::ui {

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const Rgb&) const = default;
};

// Nothing for texts that are not a colour this parser knows (for example "transparent").
std::optional<Rgb> parse_color(const std::string& text);
// Like parse_color, but asks Tk for other colour names; throws ui::Error for non-colours.
Rgb color_rgb(const std::string& text);
std::string to_hex(Rgb c);
// "#rrggbb": the form colours computed at run time are written in.
std::string to_hex_lower(Rgb c);
// a + (b - a) * t, per channel.
Rgb mix(Rgb a, Rgb b, double t);
// The hover shade of a fill: about 20 % towards white.
std::string lighten(const std::string& color, double amount = 0.2);

inline constexpr const char* TRANSPARENT = "transparent";
inline bool is_transparent(const std::string& color) { return color.empty() || color == TRANSPARENT; }

}  // namespace korvelt::ui
