/*
 * Does the calendar's date arithmetic on plain numbers, without keeping any state. month_grid
 * combines the rest: weekday places the first of the month, add_months finds the neighbouring
 * months and days_in_month gives the lengths needed to fill the cells around it.
 */
#include "ui/calendar_month.h"

namespace korvelt::ui {

bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
    static const int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && is_leap_year(year) ? 29 : DAYS[month - 1];
}

int weekday(const Date& d) {
    // Days since 1970-01-01 (a Thursday), by the civil-from-days method.
    int y = d.year - (d.month <= 2 ? 1 : 0);
    // Rounds down for negative years too, so that yoe stays within 0 to 399.
    long era = (y >= 0 ? y : y - 399) / 400;
    long yoe = y - era * 400;
    // Counts days from 1 March, with January and February at the end of the year before, so a leap
    // day comes last and shifts no other month.
    long doy = (153L * (d.month + (d.month > 2 ? -3 : 9)) + 2) / 5 + d.day - 1;
    long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    long days = era * 146097 + doe - 719468;
    long w = (days + 3) % 7;  // 1970-01-01 is weekday 3 (Thursday, Monday = 0)
    // Before 1970 the remainder can be negative.
    return static_cast<int>(w < 0 ? w + 7 : w);
}

Date add_months(int year, int month, int delta) {
    // Months are counted from year 0: January 2025 with delta -1 gives 24299, which is year 2024
    // and remainder 11, so December.
    long index = static_cast<long>(year) * 12 + (month - 1) + delta;
    long y = index >= 0 ? index / 12 : (index - 11) / 12;
    return Date{static_cast<int>(y), static_cast<int>(index - y * 12) + 1, 1};
}

std::string month_title(int year, int month) {
    static const char* const NAMES[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
    if (month < 1 || month > 12) return std::to_string(year);
    return std::string(NAMES[month - 1]) + " " + std::to_string(year);
}

std::array<Date, 42> month_grid(int year, int month) {
    std::array<Date, 42> out;
    int lead = weekday(Date{year, month, 1});
    Date prev = add_months(year, month, -1), next = add_months(year, month, 1);
    int prev_days = days_in_month(prev.year, prev.month), days = days_in_month(year, month);
    for (int i = 0; i < 42; ++i) {
        // n is the day counted from the first of the month. March 2025 starts on a Saturday, so
        // lead is 5 and cell 0 has n = -4, which is 28 - 4 = 24 February.
        int n = i - lead + 1;
        if (n < 1)
            out[i] = Date{prev.year, prev.month, prev_days + n};
        else if (n > days)
            out[i] = Date{next.year, next.month, n - days};
        else
            out[i] = Date{year, month, n};
    }
    return out;
}

}  // namespace korvelt::ui
