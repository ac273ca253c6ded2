#pragma once
// Samples the event loop with a 50 ms Tk timer while it lives: the longest time between two
// ticks is how long the window did not answer.

#include <chrono>

#include "tk/events.h"

namespace korvelt::testing {

class EventLoopGaps {
public:
    // The window must answer within this everywhere.
    static constexpr std::chrono::milliseconds LIMIT{250};

    EventLoopGaps() { schedule(); }
    ~EventLoopGaps() { tk::cancel(timer_); }
    EventLoopGaps(const EventLoopGaps&) = delete;
    EventLoopGaps& operator=(const EventLoopGaps&) = delete;

    // The longest gap so far, the open one up to now included.
    std::chrono::milliseconds longest() const {
        return std::max(longest_, std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - last_));
    }
    int ticks() const { return ticks_; }

private:
    using Clock = std::chrono::steady_clock;
    void schedule() {
        timer_ = tk::after(50, [this] {
            const auto now = Clock::now();
            longest_ = std::max(longest_, std::chrono::duration_cast<std::chrono::milliseconds>(now - last_));
            last_ = now;
            ++ticks_;
            schedule();
        });
    }

    Clock::time_point last_ = Clock::now();
    std::chrono::milliseconds longest_{0};
    int ticks_ = 0;
    tk::TimerId timer_ = 0;
};

}  // namespace korvelt::testing
