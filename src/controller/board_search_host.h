#pragma once
// What the board search asks of the studio: the start-up discovery and the time sync with
// its re-search, whose workers reach it only through a reporter.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "util/host_reporter.h"

namespace korvelt {

class BoardSearchHost {
public:
    virtual ~BoardSearchHost() = default;

    // Any thread.
    virtual void log_message(const std::string& message, const std::string& level) = 0;
    virtual void post(std::function<void()> fn) = 0;
    // The serial port of a board the controller link found over USB; none when none is recorded.
    virtual std::optional<std::string> recorded_serial_port() const = 0;

    // GUI thread.
    // The found address into the controller address field, its state kept (a disabled
    // field stays so); without the field, into every entry whose placeholder names "IP".
    // Throws when the field cannot be written.
    virtual void write_found_address(const std::string& address) = 0;
    // The field's whole text replaced; nothing without a field.
    virtual void replace_address_field(const std::string& address) = 0;
    // Both texts of every network header of the window.
    virtual void set_network_headers(const std::string& title, const std::string& name) = 0;
    // Draws what is pending now.
    virtual void flush_idle_tasks() = 0;
    // The setup button's face for the discovery state.
    virtual void relabel_setup_button() = 0;
};

using BoardSearchReporter = HostReporter<BoardSearchHost>;
using BoardSearchReporterPtr = std::shared_ptr<BoardSearchReporter>;

}  // namespace korvelt
