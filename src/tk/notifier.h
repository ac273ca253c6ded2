#pragma once
// The event loop's wait for the X connection, timers and calls posted from other threads:
// one poll() on the waiting thread itself. Tcl's own notifier on this system hands every
// wait to a thread of its own and back, which at the status ring's 60 frames a second cost
// more than the frames. Install before the Tcl runtime starts.

namespace korvelt::tk {

void install_notifier();

}  // namespace korvelt::tk
