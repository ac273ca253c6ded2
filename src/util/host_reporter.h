#pragma once
// What a worker thread keeps of the studio: its host, which it reaches only through this
// reporter. A worker can outlive the window (the process may end while one waits), so
// once the owner detaches, reports and posted calls go nowhere.
//
// Host offers log_message(message, level) and post(fn), both callable from any thread;
// post runs fn on the GUI thread later, in the order of posting.

#include <functional>
#include <memory>
#include <string>

#include "util/detachable.h"

namespace korvelt {

template <class Host>
class HostReporter : public std::enable_shared_from_this<HostReporter<Host>> {
public:
    // Always held by a shared pointer (std::make_shared).
    explicit HostReporter(Host& host) : host_(host) {}
    virtual ~HostReporter() = default;

    void log(const std::string& message, const std::string& level = "info") {
        host_.with([&](Host& host) { host.log_message(message, level); });
    }

    // fn runs on the GUI thread with the host, unless the host has gone by then.
    void post(std::function<void(Host&)> fn) {
        // The host can only go on the GUI thread, where the call runs, so the check there holds.
        host_.with([&](Host& host) {
            host.post([reporter = this->shared_from_this(), fn = std::move(fn)] {
                Host* target = nullptr;
                reporter->host_.with([&](Host& h) { target = &h; });
                if (target) fn(*target);
            });
        });
    }

    // Runs fn(host) now, on the calling thread, under the reporter's lock; false when detached.
    template <class Fn>
    bool with(Fn&& fn) const {
        return host_.with(std::forward<Fn>(fn));
    }

    bool attached() const { return host_.attached(); }
    void detach() { host_.detach(); }

private:
    Detachable<Host> host_;
};

}  // namespace korvelt
