#pragma once
// Work on a thread of its own that nobody waits for: each request to the controller runs
// on one, so the window never waits for the network.

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace korvelt {

// Runs fn on a new detached thread. Nothing thrown by fn leaves the thread: it is caught and
// printed as one diagnostic line naming `what`. Throws std::system_error when the system
// starts no further thread.
void start_worker(std::string what, std::function<void()> fn);

// Calls that must keep the order in which they were made (a store, then a lookup of what
// was stored) run one at a time, in call order, on one detached worker that lives while
// calls wait. A call that never returns holds the calls behind it, never the caller; what a
// call throws is caught and printed as with start_worker.
class WorkerQueue {
public:
    explicit WorkerQueue(std::string what);
    // Runs fn after every call queued before it. Throws std::system_error when no worker can
    // be started; fn is then dropped.
    void run(std::function<void()> fn);

private:
    struct Calls {
        std::mutex mutex;
        std::deque<std::function<void()>> waiting;
        bool worker_running = false;
    };
    static void work_through(const std::string& what, const std::shared_ptr<Calls>& calls);

    std::string what_;
    std::shared_ptr<Calls> calls_ = std::make_shared<Calls>();  // shared with the worker, which may outlive this
};

}  // namespace korvelt
