#pragma once
// What the controller link asks of the studio, and what its workers keep of it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/mode.h"
#include "ui/widget.h"
#include "util/host_reporter.h"

namespace korvelt {

// The telemetry display's widgets, looked up by name on the window: each is absent (an
// empty function, a missing list) unless the window offers it; an empty function in a list
// is an empty entry.
struct TelemetryDisplay {
    std::function<void(const std::string& text, const std::string& colour)> lbl_status_network;
    std::function<bool()> is_simulating;
    std::optional<std::vector<std::function<void(double fraction)>>> monitor_bars;
    std::optional<std::vector<std::function<void(const std::string& text)>>> percentage_labels, lbl_pct_list;
};

class ControllerLinkHost {
public:
    virtual ~ControllerLinkHost() = default;

    // Any thread.
    virtual void log_message(const std::string& message, const std::string& level) = 0;
    // Runs fn on the GUI thread later; calls posted by one thread keep their order.
    virtual void post(std::function<void()> fn) = 0;
    // The IP field's text as the GUI thread last saw it (read under a lock, never from the
    // widget); none while there is no field.
    virtual std::optional<std::string> ip_field_text() const = 0;

    // GUI thread.
    // The main window: the parent of the link's dialogs.
    virtual ui::Widget window() const = 0;
    virtual void update_ring(const std::string& state, bool active) = 0;  // nothing without the ring
    virtual ModePtr active_mode() const = 0;
    virtual void show_warning(const std::string& title, const std::string& message) = 0;
    virtual void show_error(const std::string& title, const std::string& message) = 0;
    // Puts the address into the IP field and disables it; nothing without a field.
    virtual void write_ip_field(const std::string& address) = 0;
    virtual TelemetryDisplay telemetry_display() = 0;
    // The port of this run's latest USB installation; none before the first.
    virtual std::optional<std::string> selected_port() const = 0;
};

// What a controller-link worker keeps of the studio (util/host_reporter.h).
class LinkReporter : public HostReporter<ControllerLinkHost> {
public:
    using HostReporter::HostReporter;

    // The ring back to "READY", idle, on the GUI thread: how every reporting worker ends.
    void ring_ready();
    std::optional<std::string> ip_field_text() const;
};

using LinkReporterPtr = std::shared_ptr<LinkReporter>;

}  // namespace korvelt
