/*
 * Runs lsof on one device under a time limit and passes its output to the parser. Other systems
 * and a missing program leave early, before any process is started.
 */
#include "installer/port_usage.h"

#include "util/process.h"
#include "util/settings.h"
#include "util/system_name.h"

namespace korvelt {

PortUsage get_port_usage(const std::string& device, std::string_view system_name, const InstallerLog& log,
                         const Pacing& pacing) {
    if (!is_linux(system_name)) return {};
    const std::string lsof = settings::get_or("KORVELT_LSOF", "lsof");
    if (!find_program(lsof)) return {};

    ProcessOptions options;
    options.timeout = pacing.bound(2.0);
    const ProcessResult result = run_process(serial::lsof_command(lsof, device), options);
    std::string failure;
    if (!result.started)
        failure = result.error;
    else if (result.timed_out)
        failure = "lsof did not answer within 2 s";
    if (!failure.empty()) {
        // An empty log function is allowed: calling one would throw, so the failure then passes
        // unreported.
        if (log) log("⚠️ [USB] Port usage check failed for " + device + ": " + failure);
        return {};
    }
    // lsof ends with status 1 when nobody holds the port.
    if (result.exit_code != 0) return {};
    return serial::parse_lsof_fields(result.out);
}

}  // namespace korvelt
