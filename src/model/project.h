#pragma once
// The profile slots being edited, with the channel names and colours.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "model/mode.h"
#include "util/json.h"

namespace korvelt {

struct Project {
    std::vector<std::string> ch_names;   // copy of DEFAULT_CH_NAMES when made
    std::vector<std::string> ch_colors;  // copy of DEFAULT_CH_COLORS when made
    Json voltage = 12;                   // supply voltage in volts, a JSON number kept as found
    std::vector<ModePtr> modes;          // the slots in slot order; starts with one "Modus 1"
    std::size_t active_mode = 0;         // index used by mode(); every writer sets 0

    Project();

    // The mode at active_mode; an index past the end is first reset to 0 (and stays so).
    // Throws std::out_of_range for a project without modes.
    ModePtr mode();
};

using ProjectPtr = std::shared_ptr<Project>;

}  // namespace korvelt
