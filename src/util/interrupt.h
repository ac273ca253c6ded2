#pragma once
// Ctrl+C in a console tool. The signal handler only raises a flag; the long waits (a child
// program, an HTTP exchange, a pause) look at it and end early, and the tool's own code
// unwinds with Interrupted. Nothing in the studio's window raises it.

namespace korvelt {

// Thrown where an interrupted wait ends. It is no std::exception on purpose: handlers that
// absorb a probe's failures let it pass to the tool's main.
struct Interrupted {};

// While it lives, SIGINT raises the flag (lowered when it starts) instead of ending the
// process; afterwards SIGINT ends the process again.
class InterruptCatcher {
public:
    InterruptCatcher();
    ~InterruptCatcher();
    InterruptCatcher(const InterruptCatcher&) = delete;
    InterruptCatcher& operator=(const InterruptCatcher&) = delete;
};

bool interrupt_requested();

// Throws Interrupted when the flag is raised.
void throw_if_interrupted();

}  // namespace korvelt
