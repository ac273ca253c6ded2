#include "util/clock.h"

#include <chrono>

namespace korvelt {

namespace {

// The wall-clock time read as if it were UTC, in seconds since the epoch.
long long as_utc_seconds(const LocalDateTime& t) {
    using namespace std::chrono;
    const sys_days day = year_month_day{year{t.year}, month{static_cast<unsigned>(t.month)},
                                        std::chrono::day{static_cast<unsigned>(t.day)}};
    return day.time_since_epoch().count() * 86400LL + t.hour * 3600LL + t.minute * 60LL + t.second;
}

// What the local clock shows at moment u, read as if it were UTC.
long long local_reading(long long u) { return as_utc_seconds(local_date_time(static_cast<std::time_t>(u))); }

}  // namespace

double unix_time_now() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

CalendarDate local_today() {
    const LocalDateTime now = local_date_time(std::time(nullptr));
    return {now.year, now.month, now.day};
}

LocalDateTime local_date_time(std::time_t moment) {
    std::tm local{};
    localtime_r(&moment, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

std::string format_date_time(const LocalDateTime& t, const char* pattern) {
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    char text[128];
    const size_t n = std::strftime(text, sizeof text, pattern, &tm);
    return std::string(text, n);
}

// Solves local_reading(u) == t for u with the offsets around t: the offset found at t
// itself, and the one a day earlier, so that a repeated time gives its earlier moment and
// a skipped one the moment the older offset names.
std::time_t local_to_posix(const LocalDateTime& t) {
    const long long wall = as_utc_seconds(t);
    const long long a = local_reading(wall) - wall;
    const long long u1 = wall - a;
    const long long t1 = local_reading(u1);
    long long b;
    if (t1 == wall) {
        const long long u2 = u1 - 24 * 3600;
        b = local_reading(u2) - u2;
        if (a == b) return static_cast<std::time_t>(u1);
    } else {
        b = t1 - u1;
    }
    const long long u2 = wall - b;
    if (local_reading(u2) == wall) return static_cast<std::time_t>(u2);
    if (t1 == wall) return static_cast<std::time_t>(u1);
    return static_cast<std::time_t>(std::max(u1, u2));  // in the gap
}

}  // namespace korvelt
