/*
 * Puts calls on detached threads. A plain start takes one thread per call; a queue keeps one
 * worker that drains the shared deque until it is empty. The worker_running flag decides whether a
 * new call starts that worker, so flag and deque change only under the mutex.
 */
#include "util/worker.h"

#include <exception>
#include <system_error>
#include <thread>

#include "util/console.h"

namespace korvelt {

namespace {

void run_reporting(const std::string& what, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        console::line(what + " failed: " + e.what());
    } catch (...) {
        console::line(what + " failed");
    }
}

}  // namespace

void start_worker(std::string what, std::function<void()> fn) {
    std::thread([what = std::move(what), fn = std::move(fn)] { run_reporting(what, fn); }).detach();
}

WorkerQueue::WorkerQueue(std::string what) : what_(std::move(what)) {}

void WorkerQueue::run(std::function<void()> fn) {
    std::unique_lock lock(calls_->mutex);
    calls_->waiting.push_back(std::move(fn));
    if (calls_->worker_running) return;
    calls_->worker_running = true;
    lock.unlock();
    try {
        start_worker(what_, [what = what_, calls = calls_] { work_through(what, calls); });
    } catch (const std::system_error&) {
        lock.lock();
        calls_->waiting.clear();  // only the call just queued: no worker was running
        calls_->worker_running = false;
        throw;
    }
}

void WorkerQueue::work_through(const std::string& what, const std::shared_ptr<Calls>& calls) {
    for (;;) {
        std::function<void()> next;
        {
            std::lock_guard lock(calls->mutex);
            // The flag falls under the same lock that found the queue empty. Were it cleared
            // later, a call queued in between would count on a worker that is about to leave.
            if (calls->waiting.empty()) {
                calls->worker_running = false;
                return;
            }
            next = std::move(calls->waiting.front());
            calls->waiting.pop_front();
        }
        run_reporting(what, next);
    }
}

}  // namespace korvelt
