#pragma once
// Ctrl+C in a console tool. The signal handler only raises a flag; the long waits (a child
// program, an HTTP exchange, a pause) look at it and end early, and the tool's own code
// unwinds with Interrupted. Nothing in the studio's window raises it.

namespace korvelt {

// Thrown where an interrupted wait ends. It is no std::exception on purpose: handlers that
// absorb a probe's failures let it pass to the tool's main.
struct Interrupted {};

// SIGINT now raises the flag (and no longer ends the process); undone by
// restore_default_interrupt.
void catch_interrupt();
void restore_default_interrupt();

bool interrupt_requested();
// What the handler does; tests call it in its place.
void request_interrupt();
void clear_interrupt();

// Throws Interrupted when the flag is raised.
void throw_if_interrupted();

}  // namespace korvelt
