#pragma once
// The assistant's plan: a JSON list of step records {"min": minute, "bright": [K1..K5]}, as
// the AI service or the text fallback gives them, and how the review shows one record.

#include <cstddef>
#include <string>
#include <vector>

#include "util/json.h"

namespace korvelt {

// A list whose every record is an object with a number under "min" (one that has a
// whole-number form) and a list of numbers under "bright" (or one such list inside a list).
// Anything else is no plan.
bool is_step_list(const Json& value);

// The record's levels as the review reads them: "bright" (its inner list when it holds one
// list first), five zeros when it is missing or no list, then padded with zeros or cut to
// five. The values themselves are copies, unchanged.
std::vector<Json> bright_levels(const Json& record);

// "⏱ HH:MM" of the record's minute: hours by floor division, the minute never negative,
// nothing clamped (1500 gives "⏱ 25:00").
std::string t_str(const Json& record);

// The five levels as whole numbers (cut toward zero), each right-aligned in three places and
// followed by "%", joined by four spaces: "  0%     30%     80%    100%      5%". A value
// without a whole-number form shows as 0.
std::string b_str(const Json& record);

// Orders the records by "min", records of one minute keeping their order.
void sort_by_min(Json& steps);

// Keeps the records whose minute lies within the day (0 up to 1440) and clamps each level
// that is a number to 0..100, in place, so the review shows what will be saved. Returns
// how many records were dropped.
std::size_t keep_within_day(Json& steps);

}  // namespace korvelt
