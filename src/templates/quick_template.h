#pragma once
// One click on a biotope: its profile slot made (or, when a slot of its name exists, only
// selected), shown everywhere, and the controller faded to the biotope's peak mix.

#include <string>

#include "templates/templates_host.h"

namespace korvelt {

// The slot of the key's template name afterwards exists and is active. A new profile takes
// the place of a lone "Modus 1", else it is appended. True in every case.
bool apply_quick_template(TemplatesHost& host, const std::string& key);

}  // namespace korvelt
