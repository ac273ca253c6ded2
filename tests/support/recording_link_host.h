#pragma once
// A stand-in for the studio behind the controller link: it records the log lines, ring
// states, boxes and field writes in one timeline, and runs the posted calls when the test
// drains them.

#include <optional>
#include <string>

#include "controller/link_host.h"
#include "support/recording_timeline.h"

namespace korvelt::testing {

class RecordingLinkHost : public ControllerLinkHost, public RecordingTimeline {
public:
    // Any thread.
    void log_message(const std::string& message, const std::string& level) override {
        note("log " + level + " " + message);
    }
    void post(std::function<void()> fn) override { queue(std::move(fn)); }
    std::optional<std::string> ip_field_text() const override {
        std::lock_guard lock(mutex_);
        return field_;
    }

    // The test's thread.
    ui::Widget window() const override { return {}; }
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
    std::optional<std::string> selected_port() const override { return installer_port; }

    void set_field(std::optional<std::string> text) {
        std::lock_guard lock(mutex_);
        field_ = std::move(text);
    }

    ModePtr mode;
    TelemetryDisplay display;
    std::optional<std::string> installer_port;

private:
    std::optional<std::string> field_;
};

}  // namespace korvelt::testing
