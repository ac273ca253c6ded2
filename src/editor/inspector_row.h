#pragma once
// The step inspector row's widgets: built once, hidden, under the timeline. The frame and
// the heading are plain Tk; the toggle, the statistics line and the delete button come
// from the themed kit.

#include <functional>
#include <string>

#include "editor/inspector.h"
#include "ui/button.h"
#include "ui/label.h"

namespace korvelt::editor {

struct InspectorRow {
    std::string edit_frame;        // the row; not packed until a step is shown
    std::string edit_time_lbl;     // "✎  Step: HH:MM"
    ui::Button fade_btn;           // FADE/JUMP toggle
    ui::Label edit_stats_lbl;      // statistics line
    ui::Button btn_header_delete;  // delete with confirmation
};

// Builds the row inside the editor frame `editor_path`, unpacked.
InspectorRow build_inspector_row(const std::string& editor_path, std::function<void()> on_toggle,
                                 std::function<void()> on_delete);

// Restyles the FADE/JUMP button; throws when the kit refuses.
void style_fade_button(ui::Button button, const FadeLook& look);

}  // namespace korvelt::editor
