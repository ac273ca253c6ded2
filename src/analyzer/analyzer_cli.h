#pragma once
// korvelt-analyzer: without a port it lists the serial ports it sees and how to start it;
// with one it runs the read-only analysis and prints the report.

#include <ostream>
#include <string>
#include <vector>

#include "analyzer/port_facts.h"

namespace korvelt::analyzer {

inline constexpr const char* PROGRAM_NAME = "korvelt-analyzer";

// The heading, how to start the program, and the ports ("n/a" for one without a
// description).
void print_port_listing(const std::vector<PortEntry>& ports, std::ostream& out);

// The arguments after the program name. Returns the exit status: 0, 1 when the analysis
// failed, 2 for arguments it cannot read, 130 when Ctrl+C ended the analysis.
int analyzer_main(const std::vector<std::string>& arguments);

}  // namespace korvelt::analyzer
