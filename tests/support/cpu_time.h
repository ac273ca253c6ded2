#pragma once
// The processor time the calling thread spends in `work`: a bound on the cost of reading a
// large input that a loaded machine, which only makes the thread wait, does not break.

#include <chrono>
#include <ctime>
#include <utility>

namespace korvelt::testing {

template <typename Work>
std::chrono::duration<double, std::milli> thread_cpu_time_of(Work&& work) {
    const auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
    };
    const auto start = now();
    std::forward<Work>(work)();
    return now() - start;
}

}  // namespace korvelt::testing
