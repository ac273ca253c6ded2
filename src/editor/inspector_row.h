#pragma once
// The step inspector row's widgets: built once, hidden, under the timeline. Kept apart
// from the editor so the themed look lives in one place.

#include <functional>
#include <string>

#include "editor/inspector.h"

namespace korvelt::editor {

struct InspectorRow {
    std::string edit_frame;         // the row; not packed until a step is shown
    std::string edit_time_lbl;      // "✎  Step: HH:MM"
    std::string fade_btn;           // FADE/JUMP toggle
    std::string edit_stats_lbl;     // statistics line
    std::string btn_header_delete;  // delete with confirmation
};

// Builds the row inside the editor frame `editor_path`, unpacked.
InspectorRow build_inspector_row(const std::string& editor_path, std::function<void()> on_toggle,
                                 std::function<void()> on_delete);

// Restyles the FADE/JUMP button; throws when Tk refuses.
void style_fade_button(const std::string& button, const FadeLook& look);
// Sets the statistics line's text and text colour in one go.
void set_stats_label(const std::string& label, const std::string& text, const std::string& color);

}  // namespace korvelt::editor
