#pragma once
// The profiles the slot commands make: a new slot's starter day and the copy of a slot.

#include <string>

#include "model/mode.h"

namespace korvelt {

inline constexpr std::size_t MAX_SLOTS = 5;  // the new-slot and copy commands refuse a sixth

// `name` with the description "Custom Trelio Mini Preset" and three fading steps: 00:00 at
// 0 %, 12:00 at 50 % and 22:00 at 0 % on every channel. No other attribute is set.
ModePtr starter_mode(const std::string& name);

// "<name> (Copy)" with the source's description (or "Trelio Mini Preset") and steps of its
// own holding the same values in the same order; flags and template id are not carried over.
ModePtr copy_of_mode(const Mode& source);

}  // namespace korvelt
