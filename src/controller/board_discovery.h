#pragma once
// The search for the board once at start: a sweep of the subnet for a board that answers
// its identity request, the lowest address winning. The worker writes the record; every
// widget change and log line goes to the GUI thread through the reporter.

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "controller/board_search_host.h"
#include "util/guarded.h"

namespace korvelt {

// What discovery found, read by the window (the setup button, the system management, the
// panel upload). Flags start false; the texts are none until written.
struct DiscoveryRecord {
    std::atomic<bool> radar_running_lock{false}, discover_running{false}, board_found{false};
    Guarded<std::optional<std::string>> controller_ip, real_ssid, hardware_id, detected_board_ssid;
};

struct DiscoveryTiming {
    std::chrono::milliseconds display_pause{200};  // from the find to the display step
};

// Marks the run as under way and starts its worker; returns at once. The run ends, found
// or not (or failed), with both running flags false and the setup button relabelled.
void start_board_discovery(BoardSearchReporterPtr reporter, std::shared_ptr<DiscoveryRecord> record,
                           DiscoveryTiming timing = {});

}  // namespace korvelt
