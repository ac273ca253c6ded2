/*
 * Checks two functions against tables of input and expected output. One turns a channel's display
 * name into an optional hex colour, the other lower-cases UTF-8 text. Each row stands alone, so a
 * row can be added without touching the loops, and the text printed on failure names the row.
 */
#include <gtest/gtest.h>

#include "model/channel_color.h"

using namespace korvelt;

TEST(ColorForName, FirstMatchingRowWins) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"Canal 1 – Cool White", "#FFFFFF"},  // "cool white" is no keyword: row 3 through "white"
        {"Canal 2 – Warm White", "#FFB347"},
        {"Canal 3 – Red", "#FF4422"},
        {"Canal 4 – Green", "#00CC44"},
        {"Canal 5 – Blue", "#3399FF"},
        {"Channel 2 – Warm White", "#FFB347"},
        {"KALTWEISS", "#E8F4FF"},
        {"Kaltweiß", "#E8F4FF"},
        {"Warmweiß LED", "#FFB347"},
        {"WARMWEISS", "#FFB347"},
        {"White Blue", "#FFFFFF"},  // an earlier row beats a later one
        {"Cyan Blue", "#3399FF"},
        {"Protein Skimmer", "#FF4422"},  // plain containment: "rot"
        {"Infrared", "#FF4422"},
        {"GRÜN", "#00CC44"},
        {"  grün  ", "#00CC44"},
        {"UV", "#9933FF"},
        {"Ultraviolett", "#9933FF"},
        {"TÜRKIS", "#00CCCC"},
        {"Gelb", "#FFEE00"},
        {"Orange", "#FF8800"},
        {"Rosa", "#FF66AA"},
        {"Aqua", "#00FFCC"},
        {"MAGENTA", "#FF00CC"},
        {"Deep Sky", std::nullopt},
        {"Turquoise", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"WHİTE", std::nullopt},  // dotted capital I lowers to i plus a combining dot
    };
    // The expected side is an optional string, so a nullopt row demands that no colour comes back
    // at all.
    for (const auto& [name, color] : cases) EXPECT_EQ(color_for_name(name), color) << name;
}

// Lower-casing may change the byte length: the Kelvin sign goes from three bytes to one, and ẞ
// from three to two. The stray-byte literal is split before B because a hex escape swallows every
// hex digit after it.
TEST(ColorForName, LowerCaseCoversLatinGreekAndCyrillic) {
    const std::pair<const char*, const char*> cases[] = {
        {"ÄÖÜ ẞ ÀÉÎÕØÞ × Ÿ", "äöü ß àéîõøþ × ÿ"},
        {"ĀĂĄĆČĎĲĹĽŁŃŇŊŒŠŸŹŻŽ", "āăąćčďĳĺľłńňŋœšÿźżž"},
        {"ıĸŉſ", "ıĸŉſ"},
        {"ΑΩΆΈΌΎΏ", "αωάέόύώ"},
        {"ЖЁЯ", "жёя"},
        {"K\xE2\x84\xAA", "kk"},      // the Kelvin sign
        {"A\xFF\xC3" "B", "a\xFF\xC3" "b"},  // stray bytes are kept
        {"💡 LED", "💡 led"},
    };
    for (const auto& [text, lower] : cases) EXPECT_EQ(lower_case(text), lower) << text;
}
