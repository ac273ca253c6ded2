#pragma once
// How the analyzer talks to the console and runs its tools: each line it logs goes to
// standard output only, and every command is logged before it starts, then run without a
// shell, both streams captured as text.

#include <stdexcept>
#include <string>
#include <vector>

namespace korvelt::analyzer {

// The program could not be started (not found, not executable).
class CommandStartError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The program ran past its time limit; it was killed and reaped.
class CommandTimeout : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CompletedProcess {
    int returncode = 0;
    // Line ends normalised to "\n"; a byte that is not UTF-8 reads as U+FFFD.
    std::string stdout_text;
    std::string stderr_text;
};

// The line and a line end on standard output, flushed, nothing added.
void log(const std::string& line);

// Logs "🧪 [HW-ANALYZER] $ " and the words joined by blanks, runs the command and waits at
// most `timeout_seconds` (an infinite value waits as long as it runs). A non-zero exit
// status is no failure. Throws CommandStartError or CommandTimeout, and Interrupted when
// Ctrl+C ends the wait (the child is ended either way).
CompletedProcess run_command(const std::vector<std::string>& command, double timeout_seconds);

}  // namespace korvelt::analyzer
