#pragma once
// Which process holds a serial port open, as lsof (KORVELT_LSOF, "lsof" by default) tells.

#include <optional>
#include <string>
#include <string_view>

#include "installer/installer_log.h"
#include "serial/port_holder.h"
#include "util/pacing.h"

namespace korvelt {

using serial::PortUsage;

// Looks only on Linux (`system_name` as the platform reports it). A missing lsof means a
// free port, silently; a failure or lsof taking longer than 2 s is logged and the port
// counts as free.
PortUsage get_port_usage(const std::string& device, std::string_view system_name, const InstallerLog& log,
                         const Pacing& pacing = Pacing());

}  // namespace korvelt
