#include "util/summer_time.h"

#include <chrono>

namespace korvelt {

namespace {

// The last Sunday of the month (which has 31 days) at the hour.
LocalDateTime last_sunday_of(int year, int month, int hour) {
    using namespace std::chrono;
    const sys_days last = year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                         std::chrono::day{31}};
    const unsigned monday_based = (weekday(last).c_encoding() + 6) % 7;  // Monday 0 .. Sunday 6
    const year_month_day sunday{last - days{(monday_based + 1) % 7}};
    return {year, month, static_cast<int>(static_cast<unsigned>(sunday.day())), hour, 0, 0};
}

}  // namespace

bool is_central_european_dst(const LocalDateTime& t) {
    return last_sunday_of(t.year, 3, 2) <= t && t < last_sunday_of(t.year, 10, 3);
}

}  // namespace korvelt
