#pragma once
// Which process holds a serial port open, read from lsof's "-F pcu" field output.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvelt::serial {

struct PortUsage {
    bool busy = false;                   // a holder with a pid was named
    std::optional<std::string> process;  // command name
    std::optional<std::string> pid;      // as lsof printed it
    std::optional<std::string> user;     // lsof's user field (the numeric id)
};

// "p", "c" and "u" lines, each the rest of its line; other lines are skipped. Of several
// holders the last one stays.
PortUsage parse_lsof_fields(std::string_view output);

// The lsof command that asks for the port's holders: no name look-ups, the three fields,
// and "--" so a port whose name starts with "-" is still read as a file.
std::vector<std::string> lsof_command(const std::string& lsof, const std::string& port);

}  // namespace korvelt::serial
