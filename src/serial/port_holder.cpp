/*
 * Builds the lsof command and reads its answer, where a line's first character names the field and
 * the rest is its value.
 */
#include "serial/port_holder.h"

#include "util/convert.h"

namespace korvelt::serial {

PortUsage parse_lsof_fields(std::string_view output) {
    PortUsage usage;
    for (std::string_view line : split_lines(output)) {
        if (line.empty()) continue;
        const std::string rest(line.substr(1));
        if (line[0] == 'p')
            usage.pid = rest;
        else if (line[0] == 'c')
            usage.process = rest;
        else if (line[0] == 'u')
            usage.user = rest;
    }
    // "p812" makes the port busy; a bare "p", or "c" and "u" lines alone, do not.
    usage.busy = usage.pid && !usage.pid->empty();
    return usage;
}

std::vector<std::string> lsof_command(const std::string& lsof, const std::string& port) {
    return {lsof, "-n", "-F", "pcu", "--", port};
}

}  // namespace korvelt::serial
