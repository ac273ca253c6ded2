#pragma once
// Time-zone rules for a test: POSIX zone strings, so that no time-zone data is needed, and
// moments given in UTC.

#include <stdlib.h>
#include <time.h>

#include <ctime>

namespace korvelt::testing {

inline const char* const CENTRAL_EUROPE = "CET-1CEST,M3.5.0,M10.5.0/3";

inline void use_zone(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
}

inline std::time_t utc(int year, int month, int day, int hour, int minute, int second = 0) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    return timegm(&tm);
}

}  // namespace korvelt::testing
