#pragma once
// Colours that stay allocated. Tk frees a colour as soon as no widget uses it, and asking
// for it again costs a round trip to the X server; a display that cycles through its
// colours every frame keeps them here instead. GUI thread only.

#include <string>

namespace korvelt::tk {

// Allocates the colour once for the life of the process; later calls with the same name
// cost a set lookup. Throws TclError for a name Tk does not know.
void keep_color(const std::string& name);

}  // namespace korvelt::tk
