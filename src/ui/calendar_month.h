#pragma once
// Date arithmetic for the calendar: month lengths, weekdays and the six-week grid of a
// month (weeks start on Monday). No Tk needed.

#include <array>
#include <string>

#include "util/clock.h"

namespace korvelt::ui {

using Date = CalendarDate;

bool is_leap_year(int year);
int days_in_month(int year, int month);
// 0 for Monday ... 6 for Sunday.
int weekday(const Date& date);
// The year and month `delta` months from (year, month).
Date add_months(int year, int month, int delta);
// "March 2025"
std::string month_title(int year, int month);

// 42 days, from the Monday on or before the first of the month.
std::array<Date, 42> month_grid(int year, int month);

}  // namespace korvelt::ui
