#pragma once
// The left panel's folding Wi-Fi credentials box hands what was entered to a worker that
// has an installer write it to the board over USB.

#include <filesystem>
#include <optional>
#include <string>

#include "controller/link_host.h"
#include "util/pacing.h"

namespace korvelt {

// The port the credentials go to while no port has been chosen.
inline constexpr const char* DEFAULT_INJECTION_PORT = "/dev/ttyACM0";

// The worker's whole run: a fresh installer from the program folder writes the network name
// and pass phrase to the board on `port`, at the installer's pace unless `pacing` is given.
// A failure is logged as one line (never with the pass phrase); in every case the status
// ring goes back to "READY".
void run_async_usb_injection(LinkReporter& reporter, const std::filesystem::path& base_dir, const std::string& port,
                             const std::string& ssid, const std::string& password,
                             const std::optional<Pacing>& pacing = std::nullopt);

}  // namespace korvelt
