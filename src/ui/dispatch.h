#pragma once
// Inside the kit: the one event dispatcher. The "KvKit" tag's handlers hand every crossing,
// press, motion, size change and focus change of a kit window to the state that owns it;
// the wheel goes to the nearest kit widget under the pointer that scrolls.

namespace korvelt::ui::detail {

// Binds the dispatcher's handlers, once.
void ensure_dispatcher();

}  // namespace korvelt::ui::detail
