#pragma once
// The wall clock as the studio stores times (Unix seconds with a fraction), and today's
// date in local time.

namespace korvelt {

double unix_time_now();

struct CalendarDate {
    int year = 1970;
    int month = 1;  // 1-12
    int day = 1;
    bool operator==(const CalendarDate&) const = default;
};

CalendarDate local_today();

}  // namespace korvelt
