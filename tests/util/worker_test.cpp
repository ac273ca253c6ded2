#include "util/worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using namespace korvelt;
using namespace std::chrono_literals;

namespace {

// Calls run one at a time in call order, whatever each takes, and the caller never waits
// for them; one that throws leaves the rest running.
TEST(WorkerQueue, CallsRunOneAtATimeInCallOrderAndTheCallerNeverWaits) {
    WorkerQueue queue("test call");
    std::mutex mutex;
    std::vector<int> ran;
    std::atomic<int> running{0}, most_at_once{0};
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) {
        queue.run([&, i] {
            const int now = ++running;
            for (int seen = most_at_once.load(); now > seen && !most_at_once.compare_exchange_weak(seen, now);) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds((20 - i) % 4 * 5));
            --running;
            if (i == 3) throw std::runtime_error("a call that fails");
            std::lock_guard lock(mutex);  // the last thing a call touches of the test's
            ran.push_back(i);
        });
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, 50ms);
    for (int waited = 0; waited < 200; ++waited) {
        {
            std::lock_guard lock(mutex);
            if (ran.size() == 19) break;
        }
        std::this_thread::sleep_for(10ms);
    }
    std::vector<int> expected;
    for (int i = 0; i < 20; ++i)
        if (i != 3) expected.push_back(i);
    std::lock_guard lock(mutex);
    EXPECT_EQ(ran, expected);
    EXPECT_EQ(most_at_once, 1);
}

}  // namespace
