#pragma once
// A stand-in for the studio behind the board discovery and the time sync: log lines and
// widget changes in one timeline ("log <level> <text>", "found <ip>", "field <ip>",
// "headers <title>|<name>", "flush", "relabel"). As in the studio, a line logged off the
// test's thread is posted, so it keeps its place among the posted widget changes.

#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "controller/board_search_host.h"
#include "support/recording_timeline.h"

namespace korvelt::testing {

class RecordingSearchHost : public BoardSearchHost, public RecordingTimeline {
public:
    void log_message(const std::string& message, const std::string& level) override {
        std::string line = "log " + level + " " + message;
        if (std::this_thread::get_id() == gui_thread_)
            note(std::move(line));
        else
            queue([this, line = std::move(line)] { note(line); });
    }
    void post(std::function<void()> fn) override { queue(std::move(fn)); }
    std::optional<std::string> recorded_serial_port() const override {
        if (port_fails) throw std::runtime_error("the port record cannot be read");
        return serial_port;
    }

    void write_found_address(const std::string& address) override { note("found " + address); }
    void replace_address_field(const std::string& address) override { note("field " + address); }
    void set_network_headers(const std::string& title, const std::string& name) override {
        note("headers " + title + "|" + name);
    }
    void flush_idle_tasks() override { note("flush"); }
    void relabel_setup_button() override { note("relabel"); }

    std::optional<std::string> serial_port;
    bool port_fails = false;

private:
    std::thread::id gui_thread_ = std::this_thread::get_id();
};

}  // namespace korvelt::testing
