/*
 * Checks, trims, orders and formats the assistant's plan. is_step_list is the gate: t_str,
 * keep_within_day and sort_by_min read "min" without a check and throw when it is missing, whereas
 * bright_levels copes with an absent "bright". keep_within_day and sort_by_min change the list in
 * place; t_str and b_str turn one record into the text of a table row.
 */
#include "assistant/step_records.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/channels.h"
#include "util/convert.h"

namespace korvelt {

namespace {

bool is_number_list(const Json& value) {
    // An empty list passes too, since all_of holds for no elements.
    return value.is_array() && std::all_of(value.begin(), value.end(), [](const Json& v) { return v.is_number(); });
}

bool is_step_record(const Json& record) {
    if (!record.is_object()) return false;
    const auto minute = record.find("min");
    const auto bright = record.find("bright");
    // The minute must have a whole-number form (a float beyond 64 bits has none).
    if (minute == record.end() || !minute->is_number() || !py_int(*minute) || bright == record.end()) return false;
    // The nested form is accepted with exactly one inner list; [[1, 2], [3, 4]] falls through to
    // the number test below and fails it.
    if (bright->is_array() && bright->size() == 1 && (*bright)[0].is_array()) return is_number_list((*bright)[0]);
    return is_number_list(*bright);
}

}  // namespace

bool is_step_list(const Json& value) {
    return value.is_array() && std::all_of(value.begin(), value.end(), is_step_record);
}

std::vector<Json> bright_levels(const Json& record) {
    std::vector<Json> levels;
    const auto bright = record.is_object() ? record.find("bright") : record.end();
    if (bright != record.end() && bright->is_array()) {
        // The empty test must come first, because [0] on an empty const array is out of range.
        const Json& list = !bright->empty() && (*bright)[0].is_array() ? (*bright)[0] : *bright;
        levels.assign(list.begin(), list.end());
    }
    levels.resize(NUM_CH, 0);
    return levels;
}

std::string t_str(const Json& record) {
    const Json& minute = record.at("min");
    long long hours = 0, minutes = 0;
    if (minute.is_number_float()) {
        const double m = minute.get<double>();
        // Floor division and modulo belong together: minute 389.5 gives 6 and 29.5, cut to 29, and
        // minute -30 gives hour -1 and minute 30.
        hours = static_cast<long long>(floor_div(m, 60.0));
        minutes = static_cast<long long>(floor_mod(m, 60.0));
    } else {
        const long long m = to_int(minute, "minute");
        hours = floor_div(m, 60);
        minutes = floor_mod(m, 60);
    }
    char text[64];
    std::snprintf(text, sizeof text, "⏱ %02lld:%02lld", hours, minutes);
    return text;
}

std::string b_str(const Json& record) {
    std::string text;
    for (const Json& level : bright_levels(record)) {
        if (!text.empty()) text += "    ";
        char piece[32];
        std::snprintf(piece, sizeof piece, "%3lld%%", py_int(level).value_or(0));
        text += piece;
    }
    return text;
}

std::size_t keep_within_day(Json& steps) {
    if (!steps.is_array()) return 0;
    Json kept = Json::array();
    for (Json& record : steps) {
        const double minute = record.at("min").get<double>();
        // Written as a negated range test so that NaN, which fails every comparison, is dropped as
        // well. 1439.5 stays and 1440 goes.
        if (!(minute >= 0.0 && minute < 1440.0)) continue;
        if (auto bright = record.find("bright"); bright != record.end() && bright->is_array()) {
            Json& list = !bright->empty() && (*bright)[0].is_array() ? (*bright)[0] : *bright;
            for (Json& level : list) {
                // The negated test also turns NaN into 0; with the next line, -5 becomes 0 and 130
                // becomes 100.
                if (level.is_number() && !(level.get<double>() >= 0.0)) level = 0;
                if (level.is_number() && level.get<double>() > 100.0) level = 100;
            }
        }
        kept.push_back(std::move(record));
    }
    // Counted before steps is replaced. Moving a record out leaves its slot in the list, so five
    // records with four kept give 1.
    const std::size_t dropped = steps.size() - kept.size();
    steps = std::move(kept);
    return dropped;
}

void sort_by_min(Json& steps) {
    if (!steps.is_array()) return;
    // Compared as doubles, so whole and fractional minutes sort together: 359.5 comes before 360.
    std::stable_sort(steps.begin(), steps.end(),
                     [](const Json& a, const Json& b) { return a.at("min").get<double>() < b.at("min").get<double>(); });
}

}  // namespace korvelt
