#pragma once
// The two probes that tell whether an address of the subnet is the board, each one
// hand-written request on a connection of its own. Neither throws; every failure is a miss.

#include <optional>
#include <string>

#include "controller/subnet_sweep.h"

namespace korvelt {

// A board that answered the identity probe.
struct BoardHit {
    std::string ip;
    std::string hardware_id;  // trimmed, upper-cased
    std::string ssid;         // as the board reported it; "Unknown-WLAN" when it named none
};

// The start-up discovery's probe: GET /api/hardware_id, 0.5 s for the connect, the send
// and each read, reading until the peer closes or goes quiet (16 KiB and 2 s at most).
std::optional<BoardHit> identity_probe(const SweepPlan& plan, int host);

// The re-search's probe: GET /api/telemetry, 0.03 s for each step, one read of up to 128
// bytes; the board's address when they hold "tier", whatever the status.
std::optional<std::string> presence_probe(const SweepPlan& plan, int host);

}  // namespace korvelt
