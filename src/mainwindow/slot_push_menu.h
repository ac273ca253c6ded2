#pragma once
// The right-click menu of UPLOAD and SET ACTIVE TEMPLATE: one entry per profile slot, each
// pushing that one slot to the controller, whichever slot is being edited.

#include <functional>
#include <string>
#include <vector>

#include "model/mode.h"

namespace korvelt {

// "Push isolated Slot 3 (Reef)" for the slot at 0-based index 2.
std::string slot_push_label(size_t index, const std::string& name);

using PushSlot = std::function<void(size_t index, const ModePtr& mode)>;

// Builds the menu anew from `modes` (replacing the one shown before) and posts it with its
// top-left corner at the screen position; leaving it hides it. Returns its Tk path.
std::string show_slot_push_menu(const std::vector<ModePtr>& modes, int x_root, int y_root, PushSlot push);

}  // namespace korvelt
