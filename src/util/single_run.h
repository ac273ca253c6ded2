#pragma once
// One run of an operation at a time. The window answers while an operation waits, so its
// button can be pressed again meanwhile; the second start is refused instead of nesting.
// GUI thread only.

#include <optional>
#include <utility>

namespace korvelt {

class SingleRun {
public:
    // Lowers the flag when it ends.
    class Scope {
    public:
        explicit Scope(bool& running) : running_(&running) { running = true; }
        Scope(Scope&& other) noexcept : running_(std::exchange(other.running_, nullptr)) {}
        Scope& operator=(Scope&&) = delete;
        ~Scope() {
            if (running_) *running_ = false;
        }

    private:
        bool* running_;
    };

    // The run's scope; nothing while a run is on.
    std::optional<Scope> begin() {
        if (running_) return std::nullopt;
        return std::optional<Scope>(std::in_place, running_);
    }
    bool running() const { return running_; }

private:
    bool running_ = false;
};

}  // namespace korvelt
