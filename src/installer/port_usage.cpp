#include "installer/port_usage.h"

#include "util/process.h"
#include "util/settings.h"
#include "util/system_name.h"

namespace korvelt {

PortUsage parse_lsof_fields(std::string_view output) {
    PortUsage usage;
    while (!output.empty()) {
        const size_t end = output.find('\n');
        std::string_view line = output.substr(0, end);
        output = end == std::string_view::npos ? std::string_view() : output.substr(end + 1);
        if (line.empty()) continue;
        const std::string rest(line.substr(1));
        if (line[0] == 'p')
            usage.pid = rest;
        else if (line[0] == 'c')
            usage.process = rest;
        else if (line[0] == 'u')
            usage.user = rest;
    }
    usage.busy = usage.pid && !usage.pid->empty();
    return usage;
}

PortUsage get_port_usage(const std::string& device, std::string_view system_name, const InstallerLog& log,
                         const Pacing& pacing) {
    if (!is_linux(system_name)) return {};
    const std::string lsof = settings::get_or("KORVELT_LSOF", "lsof");
    if (!find_program(lsof)) return {};

    ProcessOptions options;
    options.timeout = pacing.bound(2.0);
    const ProcessResult result = run_process({lsof, "-n", "-F", "pcu", "--", device}, options);
    std::string failure;
    if (!result.started)
        failure = result.error;
    else if (result.timed_out)
        failure = "lsof did not answer within 2 s";
    if (!failure.empty()) {
        if (log) log("⚠️ [USB] Port usage check failed for " + device + ": " + failure);
        return {};
    }
    // lsof ends with status 1 when nobody holds the port.
    if (result.exit_code != 0) return {};
    return parse_lsof_fields(result.out);
}

}  // namespace korvelt
