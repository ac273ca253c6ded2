#pragma once
// A value that threads share: each read and each write is whole, nothing spans more.

#include <mutex>
#include <utility>

namespace korvelt {

template <class T>
class Guarded {
public:
    T get() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    void set(T value) {
        std::lock_guard lock(mutex_);
        value_ = std::move(value);
    }

private:
    mutable std::mutex mutex_;
    T value_{};
};

}  // namespace korvelt
