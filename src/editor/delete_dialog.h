#pragma once
// The "Delete Timepoint" confirmation of the step inspector: a small dialog over the
// middle of the main window that holds an input grab but does not block its caller.

#include <functional>
#include <string>

namespace korvelt::editor {

// Opens the dialog as a child of `parent` for the step at `time_text`. "✔ YES" calls
// on_yes and then closes the dialog; "❌ NO" and the window's close button only close it.
// Returns the dialog's path.
std::string open_delete_dialog(const std::string& parent, const std::string& time_text,
                               std::function<void()> on_yes);

}  // namespace korvelt::editor
