#pragma once
// Two commands of the main window that talk to the board without the manager's request
// pattern: the wipe of every stored slot and the window's own upload. Each runs on the
// worker its command started and reports through the log.

#include <optional>
#include <string>

#include "controller/link_host.h"
#include "model/mode.h"
#include "util/json.h"

namespace korvelt {

// DELETE /api/delete_schedule to `address`; the outcome as one log line, then the ring back
// to "READY".
void run_controller_wipe(LinkReporter& reporter, const std::string& address);

// The window upload after its two pauses of `pause` each: a list as a ready timeline,
// otherwise the snapshot of the active mode, or "{}" without one. Only log lines report.
void run_window_upload(LinkReporter& reporter, const std::string& address, const std::optional<Json>& timeline,
                       const std::optional<Mode>& snapshot, std::chrono::milliseconds pause);

// A copy of the mode whose steps are new objects, for a worker to read while the GUI edits.
Mode snapshot_of(const Mode& mode);

}  // namespace korvelt
