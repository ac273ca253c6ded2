#pragma once
// The decisions of the language switch that need no widget: which caption a widget's text
// gets, which channel a label names, where the chosen duration goes in a new list.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "i18n/translations.h"

namespace korvelt {

// The upload buttons' caption: `upload`, else `btn_upload`, else "⚡ UPLOAD" for "en" and
// "⚡ HOCHLADEN" for every other code.
std::string upload_text(const LanguageTable& table, const std::string& code);

// The tooltip mapping a switch installs, in its order: eleven fixed English texts, then the
// six template tooltips of the table.
std::vector<std::pair<std::string, std::string>> tooltip_entries(const LanguageTable& table);

// The first channel (0..4, tried in order) one of whose captions "Canal N", "Channel N" or
// "Kanal N" occurs anywhere in the text; nothing when none does.
std::optional<int> channel_captioned(std::string_view text);

// Whether a channel name field shows a name the studio gave channel `ch` itself: its
// start-up name or its English or German built-in name. Any other text is the user's.
bool is_builtin_channel_name(std::string_view text, int ch);

// The new text of a widget on the second walk over the window, by the first rule its text
// meets: channel captions give the built-in name of the language, then the play button,
// the reset button (not the "PRESET" in a new-preset caption), the speed label and the
// simulation title. Nothing for a text that meets no rule.
std::optional<std::string> lower_panel_text(std::string_view text, const LanguageTable& table,
                                            const std::string& code);

// The position of a duration text in the first known duration list holding it (English,
// German, Slovak, Czech, Polish); nothing when no list does.
std::optional<size_t> known_duration_position(std::string_view text);

// The text the duration box shows once it offers `values`. A known text keeps its position;
// another text keeps its number of days: 3, 5, 7 or 14 days take that entry, any other
// number stays the box's own text, and a text without a number takes the seven days.
// Throws std::out_of_range when `values` is too short for the position.
std::string duration_to_select(std::string_view current, const std::vector<std::string>& values);

}  // namespace korvelt
