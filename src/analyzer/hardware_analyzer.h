#pragma once
// The read-only look at an ESP32 board on a serial port: USB identity and holder, chip and
// flash, partition table, firmware markers, the WLED API, PWM capability, and the
// controller profile that fits. It writes nothing to the board; its one write is the
// report, hardware_analysis.json. Its lines go to standard output only.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analyzer/board_analyzer.h"
#include "analyzer/command_runner.h"
#include "analyzer/controller_matching.h"
#include "analyzer/wled_probe.h"
#include "util/json.h"

namespace korvelt {

class HardwareAnalyzer : public BoardAnalyzer {
public:
    // `timeout`: seconds a command may take when its caller gives no limit, at least 3.0
    // (NaN counts as 3.0). `profile_path`: the profiles file ("~/" expanded); when none or
    // empty, it is looked for beside the program, then in the working folder. The file is
    // loaded at once; a failure is logged and leaves the profiles unloaded.
    explicit HardwareAnalyzer(double timeout = 15.0, const std::optional<std::string>& profile_path = std::nullopt);
    // The same with the timeout as a text holding a number; throws std::invalid_argument
    // for one that holds none.
    HardwareAnalyzer(std::string_view timeout, const std::optional<std::string>& profile_path);

    double timeout() const { return timeout_; }
    const std::optional<std::filesystem::path>& profile_path() const { return profile_path_; }
    bool profiles_loaded() const { return profiles_.has_value(); }
    Json profiles() const { return profiles_.value_or(Json::object()); }

    // Reads the profiles file again; what was loaded stays when that fails.
    void load_profiles();

    // The command with `timeout` seconds, or the analyzer's timeout when none is given.
    analyzer::CompletedProcess run(const std::vector<std::string>& command,
                                   std::optional<double> timeout = std::nullopt) const;

    analyzer::ControllerResult match_controller(const analyzer::ParsedFacts& parsed,
                                                const analyzer::PortEntry& usb) const;

    // Every probe once, in order; writes the report beside the profiles file (or in the
    // working folder) and returns it. An esptool start failure or time-out in the chip
    // identification or the partition read ends it with that failure and no report.
    Json analyze(const std::string& port) override;

    // The WLED pauses; tests replace the real sleep.
    analyzer::Sleeper sleep = analyzer::interruptible_sleep;

private:
    double timeout_;
    std::optional<std::filesystem::path> profile_path_;
    std::optional<Json> profiles_;
};

// The timeout text read as a number the way the command line reads one ("20", " 2.5 ",
// "1e1", "inf"); nothing for any other text.
std::optional<double> parse_timeout(std::string_view text);

}  // namespace korvelt
