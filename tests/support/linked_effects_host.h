#pragma once
// The studio's side of the effects for a test or a benchmark without a window: requests go
// through a real controller link manager, log lines into a recording link host.

#include "controller/hardware_network_manager.h"
#include "simulation/live_effects.h"
#include "support/recording_link_host.h"

namespace korvelt::testing {

struct LinkedEffectsHost : EffectsHost {
    explicit LinkedEffectsHost(HardwareNetworkManager& m) : manager(m) {}
    void log_message(const std::string& message, const std::string& level) override {
        link.log_message(message, level);
    }
    bool has_controller_link() const override { return true; }
    void send_live_override(const Json& channels) override { manager.send_live_override(channels); }
    HardwareNetworkManager& manager;
    RecordingLinkHost link;  // the log lines
};

}  // namespace korvelt::testing
