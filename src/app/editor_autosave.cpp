// The live autosave after every edit of the day editor.

#include "app/vantor_app.h"
#include "documents/autosave.h"

namespace korvelt {

void VantorApp::handle_editor_data_mutated() { write_autosave(active_mode.get()); }

}  // namespace korvelt
