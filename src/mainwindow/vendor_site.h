#pragma once
// The logo's link: the vendor's web site in the configured browser.

#include <string>

namespace korvelt {

// Starts KORVELT_BROWSER (by default xdg-open) with KORVELT_VENDOR_URL as its one argument,
// without a shell and without waiting. Only an http(s) address is opened; without one, one
// line on standard output says why. Returns whether the browser was started.
bool open_vendor_site();

}  // namespace korvelt
