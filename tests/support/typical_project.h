#pragma once
// A typical registered project for GUI tests that show the whole window: three slots, the
// first a 12-step day with fades and jumps ("Reef Day", "Plants", "Moon").

namespace korvelt {
struct AppPaths;
}

namespace korvelt::testing {

// Writes the three profiles into the presets folder and registers them for the start-up restore.
void write_typical_project(const AppPaths& paths);

}  // namespace korvelt::testing
