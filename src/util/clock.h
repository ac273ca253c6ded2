#pragma once
// The wall clock as the studio stores times (Unix seconds with a fraction), today's date
// and the local date and time of a moment, all in the computer's own time zone.

#include <compare>
#include <ctime>
#include <string>

namespace korvelt {

double unix_time_now();

struct CalendarDate {
    int year = 1970;
    int month = 1;  // 1-12
    int day = 1;
    bool operator==(const CalendarDate&) const = default;
};

CalendarDate local_today();

// A date and time on the wall clock, without a time zone.
struct LocalDateTime {
    int year = 1970, month = 1, day = 1;  // month 1-12
    int hour = 0, minute = 0, second = 0;
    auto operator<=>(const LocalDateTime&) const = default;
};

// The moment in local time.
LocalDateTime local_date_time(std::time_t moment);
// strftime with the given pattern ("%H:%M:%S").
std::string format_date_time(const LocalDateTime& t, const char* pattern);
// The moment a wall-clock time names in local time. A time the clock shows twice (when
// summer time ends) is its first occurrence; a time the clock skips (when it starts) is
// read with the offset before the change.
std::time_t local_to_posix(const LocalDateTime& t);

}  // namespace korvelt
