#pragma once
// The studio's main window for a GUI test program: one per process, like the studio's own.

#include <string>

namespace korvelt {
class VantorApp;
}

namespace korvelt::testing {

// Made on first use: its data in a scratch folder, the window at 1550x1020+0+0, returned
// once the start-up restore has run. It lives until the process ends.
VantorApp& test_studio();

// The whole text of the window's log view.
std::string studio_log(const VantorApp& app);

}  // namespace korvelt::testing
