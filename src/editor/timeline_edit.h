#pragma once
// Mouse editing of a day profile, without Tk: each operation changes the steps of the
// edited mode in place and says what the widget must do next (show or hide the step
// inspector, write a label, report the change, repaint). The steps are shared objects:
// the selection and the held step stay the same Step through sorts and deletions.

#include <optional>
#include <string>
#include <vector>

#include "editor/timeline_geometry.h"
#include "model/mode.h"
#include "model/project.h"

namespace korvelt::editor {

inline constexpr int CLICK_HIT_MINUTES = 15;  // time hit radius of a click
inline constexpr int WHEEL_STEP = 5;          // level change per wheel event
inline constexpr const char* MAX_STEPS_TEXT = "⚠ Max. 48 steps reached";

// What the editor remembers between pointer events.
struct EditState {
    StepPtr sel_step;                // the step the inspector shows, or null
    StepPtr drag_step;               // the step held by the left button, or null
    std::optional<long long> drag_orig;    // its minute when the button went down
};

// What an operation asks of the widget, applied in this order: show or hide the
// inspector row, write the labels, restyle the FADE/JUMP button, report the change
// through on_change, repaint the timeline.
struct EditResult {
    StepPtr show_step;                      // fill and show the inspector for this step
    bool hide_editor = false;               // take the inspector row away
    std::optional<std::string> info;        // new text of info_lbl
    std::optional<std::string> time_label;  // new text of edit_time_lbl
    bool fade_look = false;                 // restyle the FADE/JUMP button
    bool changed = false;                   // call on_change
    bool redraw = false;                    // repaint the edited mode
};

// Left button pressed at x: selects and holds the step under the pointer, or adds one
// with the levels the profile already gives at that minute (refused at MAX_STEPS).
EditResult click(Mode* mode, EditState& state, CanvasSize size, double x);
// Pointer moved with the left button held: the held step takes the pointer's minute
// (0..1439) unless another step holds it.
EditResult drag(Mode* mode, EditState& state, CanvasSize size, double x);
// Left button released: when the held step ended on another minute, the steps are put
// back into time order and then the change is reported; the drag is over either way.
EditResult release(Mode* mode, EditState& state);
// Wheel at (x, y): one channel level of the step whose segment holds the pointer's
// minute goes up (delta > 0) or down by WHEEL_STEP, kept within 0..100.
EditResult wheel(Mode* mode, const std::vector<std::string>& ch_names, CanvasSize size, double x, long y,
                 int delta);
// Right button at x: deletes the step whose marker is under the pointer, at once.
EditResult right_click(Mode* mode, EditState& state, CanvasSize size, double x);
// FADE/JUMP: flips the selected step between fading in and jumping.
EditResult toggle_fade(EditState& state);
// The confirmed delete of the selected step.
EditResult delete_selected(Mode* mode, EditState& state);

}  // namespace korvelt::editor
