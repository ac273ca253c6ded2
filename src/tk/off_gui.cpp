#include "tk/off_gui.h"

#include <atomic>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>

#include "tk/events.h"
#include "tk/interp.h"

namespace korvelt::tk {

namespace {

std::atomic<int> g_waits{0};  // counted on the GUI thread, read from any

// Counts one wait for as long as it lasts.
struct CountedWait {
    CountedWait() { ++g_waits; }
    ~CountedWait() { --g_waits; }
    CountedWait(const CountedWait&) = delete;
    CountedWait& operator=(const CountedWait&) = delete;
};

}  // namespace

int waits_under_way() { return g_waits; }

void run_beside_events(const std::function<void()>& work) {
    if (!initialized() || !on_gui_thread()) {
        work();
        return;
    }
    struct Outcome {
        bool done = false;  // read and written on the GUI thread only
        std::exception_ptr error;
    };
    auto outcome = std::make_shared<Outcome>();
    std::thread worker;
    try {
        worker = std::thread([&work, outcome] {
            try {
                work();
            } catch (...) {
                outcome->error = std::current_exception();
            }
            // Posted after everything the work posted, so its log lines are shown first.
            post([outcome] { outcome->done = true; });
        });
    } catch (const std::system_error&) {
        work();
        return;
    }
    {
        CountedWait counted;
        wait_until([&] { return outcome->done; });
    }
    worker.join();
    if (outcome->error) std::rethrow_exception(outcome->error);
}

}  // namespace korvelt::tk
