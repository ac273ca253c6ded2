#pragma once
// Which process holds a serial port open, as lsof (KORVELT_LSOF, "lsof" by default) tells.

#include <optional>
#include <string>
#include <string_view>

#include "installer/installer_log.h"
#include "util/pacing.h"

namespace korvelt {

struct PortUsage {
    bool busy = false;
    std::optional<std::string> process;  // command name
    std::optional<std::string> pid;      // as lsof printed it
    std::optional<std::string> user;
};

// lsof's "-F pcu" fields: "p", "c" and "u" lines; of several holders the last one stays.
PortUsage parse_lsof_fields(std::string_view output);

// Looks only on Linux (`system_name` as the platform reports it). A missing lsof means a
// free port, silently; a failure or lsof taking longer than 2 s is logged and the port
// counts as free.
PortUsage get_port_usage(const std::string& device, std::string_view system_name, const InstallerLog& log,
                         const Pacing& pacing = Pacing());

}  // namespace korvelt
