#pragma once
// A stand-in for the studio behind the controller link: it records the log lines, ring
// states, boxes and field writes in one timeline, and runs the posted calls when the test
// drains them (the test's thread plays the GUI thread).

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "controller/link_host.h"

namespace korvelt::testing {

class RecordingLinkHost : public ControllerLinkHost {
public:
    // Any thread.
    void log_message(const std::string& message, const std::string& level) override {
        note("log " + level + " " + message);
    }
    void post(std::function<void()> fn) override {
        std::lock_guard lock(mutex_);
        posted_.push_back(std::move(fn));
        changed_.notify_all();
    }
    std::optional<std::string> ip_field_text() const override {
        std::lock_guard lock(mutex_);
        return field_;
    }

    // The test's thread.
    void update_ring(const std::string& state, bool active) override {
        note("ring " + state + (active ? " busy" : " idle"));
    }
    ModePtr active_mode() const override { return mode; }
    void show_warning(const std::string& title, const std::string& message) override {
        note("warning " + title + ": " + message);
    }
    void show_error(const std::string& title, const std::string& message) override {
        note("error " + title + ": " + message);
    }
    void write_ip_field(const std::string& address) override {
        note("field " + address);
        set_field(address);
    }
    TelemetryDisplay telemetry_display() override { return display; }

    void set_field(std::optional<std::string> text) {
        std::lock_guard lock(mutex_);
        field_ = std::move(text);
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

    ModePtr mode;
    TelemetryDisplay display;

private:
    void note(std::string event) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
        changed_.notify_all();
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> posted_;
    std::vector<std::string> events_;
    std::optional<std::string> field_;
};

}  // namespace korvelt::testing
