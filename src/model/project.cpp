/*
 * Gives a new project its own copies of the default names and colours, and finds the slot being
 * edited.
 */
#include "model/project.h"

#include <stdexcept>

#include "model/channels.h"

namespace korvelt {

Project::Project()
    : ch_names(default_ch_names()),
      ch_colors(DEFAULT_CH_COLORS.begin(), DEFAULT_CH_COLORS.end()),
      modes{std::make_shared<Mode>()} {}

ModePtr Project::mode() {
    if (active_mode >= modes.size()) active_mode = 0;
    return modes.at(active_mode);
}

}  // namespace korvelt
