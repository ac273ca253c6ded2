#pragma once
// How a test program that made a main window ends. The studio itself ends with _exit when
// its window closes, since its workers may still be running; the libraries' exit handlers
// (OpenSSL's, behind curl) must not run under them. Such a test program ends the same way,
// once every test has run and its results are written.

#include <functional>

namespace korvelt::testing {

// Registers the ending once per process; `before` runs first (removing scratch folders).
void end_like_the_studio(std::function<void()> before = {});

}  // namespace korvelt::testing
