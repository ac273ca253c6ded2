#pragma once
// Work on a thread of its own that nobody waits for: each request to the controller runs
// on one, so the window never waits for the network.

#include <functional>
#include <string>

namespace korvelt {

// Runs fn on a new detached thread. Nothing thrown by fn leaves the thread: it is caught and
// printed as one diagnostic line naming `what`. Throws std::system_error when the system
// starts no further thread.
void start_worker(std::string what, std::function<void()> fn);

}  // namespace korvelt
