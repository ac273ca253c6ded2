// Commands of the window whose subsystems come later: bound now, so every control already
// has its command, and doing nothing until their own code arrives.

#include "app/vantor_app.h"

namespace korvelt {

void VantorApp::open_ai_prompt_dialog() {}

}  // namespace korvelt
