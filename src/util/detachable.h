#pragma once
// A reference that worker threads share and its owner can cut. A worker may outlive the
// window it reports to (the process may end while one waits); once the owner detaches,
// calls through the reference do nothing.

#include <mutex>

namespace korvelt {

template <class Target>
class Detachable {
public:
    explicit Detachable(Target& target) : target_(&target) {}
    Detachable(const Detachable&) = delete;
    Detachable& operator=(const Detachable&) = delete;

    // Runs fn(target) under the lock, unless detached; true when it ran. The owner's detach
    // waits for a call in progress, so fn must not detach.
    template <class Fn>
    bool with(Fn&& fn) const {
        std::lock_guard lock(mutex_);
        if (!target_) return false;
        fn(*target_);
        return true;
    }

    bool attached() const {
        std::lock_guard lock(mutex_);
        return target_ != nullptr;
    }

    void detach() {
        std::lock_guard lock(mutex_);
        target_ = nullptr;
    }

private:
    mutable std::mutex mutex_;
    Target* target_;
};

}  // namespace korvelt
