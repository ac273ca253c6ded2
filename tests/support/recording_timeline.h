#pragma once
// The common part of the stand-ins for the studio behind a worker: one timeline of
// everything the worker made the studio do, and the calls it posted, which run when the
// test drains them (the test's thread plays the GUI thread).

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace korvelt::testing {

class RecordingTimeline {
public:
    // Any thread.
    void note(std::string event) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
        changed_.notify_all();
    }
    void queue(std::function<void()> fn) {
        std::lock_guard lock(mutex_);
        posted_.push_back(std::move(fn));
        changed_.notify_all();
    }

    // Runs the calls posted so far, in order.
    void drain() {
        for (;;) {
            std::function<void()> fn;
            {
                std::lock_guard lock(mutex_);
                if (posted_.empty()) return;
                fn = std::move(posted_.front());
                posted_.pop_front();
            }
            fn();
        }
    }

    // Drains until some event starts with `prefix`, or the time is up.
    bool wait_for(const std::string& prefix, std::chrono::milliseconds limit = std::chrono::seconds(8)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            drain();
            {
                std::unique_lock lock(mutex_);
                for (const std::string& e : events_)
                    if (e.rfind(prefix, 0) == 0) return true;
                if (std::chrono::steady_clock::now() >= deadline) return false;
                changed_.wait_for(lock, std::chrono::milliseconds(10));
            }
        }
    }

    std::vector<std::string> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    // The events that start with `prefix`.
    std::vector<std::string> events(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& e : events())
            if (e.rfind(prefix, 0) == 0) found.push_back(e);
        return found;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        events_.clear();
    }

protected:
    mutable std::mutex mutex_;

private:
    std::condition_variable changed_;
    std::deque<std::function<void()>> posted_;
    std::vector<std::string> events_;
};

}  // namespace korvelt::testing
