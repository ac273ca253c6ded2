/*
 * Turns free text into a lighting plan with two regular-expression passes, one for times of day
 * and one for percentages. The two lists are joined by position alone: the times are sorted first,
 * while the percentages keep the order of the text. Without a usable time a fixed four-step day is
 * returned, so the plan is never empty.
 */
#include "assistant/text_fallback.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/channels.h"
#include "util/regex.h"
#include "util/utf8.h"

namespace korvelt {

namespace {

// "\d" takes any decimal digit, so "０７" is a time too; each digit counts by its value.
long long digits_value(const std::string& digits) {
    long long value = 0;
    for (size_t i = 0; i < digits.size();) {
        const CodePoint cp = decode_utf8(digits, i);
        // u_charDigitValue gives -1 for a character that is no decimal digit; max counts it as 0.
        value = value * 10 + std::max(0, u_charDigitValue(static_cast<UChar32>(cp.value)));
        i += cp.length;
    }
    return value;
}

Json step(long long minute, long long level) {
    return Json{{"min", minute}, {"bright", Json::array({level, level, level, level, level})}};
}

// The first step starts dark and each later one takes the percentage one place before its own:
// four times with 40% and 90% get the levels 0, 40, 90 and 0.
long long level_at(size_t position, const std::vector<long long>& pcts) {
    if (position == 0) return 0;
    if (position == 1) return pcts.empty() ? 30 : pcts[0];
    if (position == 2) return pcts.size() > 1 ? pcts[1] : 80;
    return pcts.size() > position - 1 ? pcts[position - 1] : 0;
}

}  // namespace

Json fallback_steps(std::string_view text) {
    std::vector<long long> detected_times;
    for (const RegexGroups& match : regex_find_all(R"((\d{1,2})(?::(\d{2}))?)", text)) {
        const long long hours = digits_value(*match[1]);
        const long long minutes = match[2] ? digits_value(*match[2]) : 0;
        // Skipped, not clamped: the 75 of "75%" is no hour, and "12:80" is dropped whole.
        if (hours > 23 || minutes > 59) continue;
        const long long minute = hours * 60 + minutes;
        // "8" and "8:00" both come to minute 480 and make one step.
        if (std::find(detected_times.begin(), detected_times.end(), minute) == detected_times.end())
            detected_times.push_back(minute);
    }
    std::sort(detected_times.begin(), detected_times.end());

    std::vector<long long> all_pcts;
    for (const RegexGroups& match : regex_find_all(R"((\d{1,3})\s*%)", text)) all_pcts.push_back(digits_value(*match[1]));

    Json steps = Json::array();
    for (size_t i = 0; i < detected_times.size(); ++i) steps.push_back(step(detected_times[i], level_at(i, all_pcts)));
    if (steps.empty()) steps = Json::array({step(0, 0), step(360, 0), step(720, 80), step(1080, 0)});
    return steps;
}

}  // namespace korvelt
