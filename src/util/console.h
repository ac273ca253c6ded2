#pragma once
// The studio's diagnostic lines on standard output: one line per call, written whole and
// flushed at once, from any thread, so the lines stay in order with the other output.

#include <string_view>

namespace korvelt::console {

// Writes `text` and a line end on standard output.
void line(std::string_view text);
// The same on standard error, for failures outside the studio's own log.
void error_line(std::string_view text);

}  // namespace korvelt::console
