/*
 * Runs a tool to its end and returns its exit status and text, turning an interrupt, a failed
 * start or a time-out into an exception, so callers handle only finished runs.
 */
#include "analyzer/command_runner.h"

#include <chrono>
#include <cmath>
#include <iostream>

#include "firmware/esptool_launch.h"
#include "util/convert.h"
#include "util/interrupt.h"
#include "util/process.h"

namespace korvelt::analyzer {

void log(const std::string& line) { std::cout << line << std::endl; }

CompletedProcess run_command(const std::vector<std::string>& command, double timeout_seconds) {
    log("🧪 [HW-ANALYZER] $ " + command_text(command));
    throw_if_interrupted();
    ProcessOptions options;
    // An infinite limit leaves the option unset. Finite ones are at least 1 ms: 0.0002 s would
    // round to 0.
    if (std::isfinite(timeout_seconds))
        options.timeout = std::chrono::milliseconds(std::max<long long>(1, std::llround(timeout_seconds * 1000)));
    options.stop_on_interrupt = true;
    const ProcessResult result = run_process(command, options);
    // The exit code is read only after these three outcomes are ruled out.
    if (result.interrupted) throw Interrupted{};
    if (!result.started) throw CommandStartError(result.error);
    if (result.timed_out)
        throw CommandTimeout("'" + command_text(command) + "' did not end within " + number_text(timeout_seconds) + " s");
    return {result.exit_code, program_output_text(result.out), program_output_text(result.err)};
}

}  // namespace korvelt::analyzer
