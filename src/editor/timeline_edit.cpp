/*
 * Applies pointer and button edits to a mode's step list and tells the widget what has to follow.
 * A press goes through click, which fills the EditState; drag moves the step held there, and
 * release restores time order, asks for the report and ends the hold. The selection outlives the
 * drag, and toggle_fade and delete_selected act on it. The list can be out of order between edits,
 * so lookups that depend on time order use sorted_steps.
 */
#include "editor/timeline_edit.h"

#include <algorithm>

namespace korvelt::editor {

namespace {

// Compares the pointers, so a different step with equal values does not count.
bool holds(const std::vector<StepPtr>& steps, const StepPtr& step) {
    return std::find(steps.begin(), steps.end(), step) != steps.end();
}

void remove_step(std::vector<StepPtr>& steps, const StepPtr& step) {
    auto it = std::find(steps.begin(), steps.end(), step);
    if (it != steps.end()) steps.erase(it);
}

}  // namespace

EditResult click(Mode* mode, EditState& state, CanvasSize size, double x) {
    EditResult r;
    if (!mode) return r;
    const int click_minute = x_to_min(x, size.width);

    StepPtr near;
    // Two tests in turn: first within 15 minutes of the snapped minute, taking the first match in
    // list order, then within 10 pixels of the raw x. The second reaches further on a narrow
    // canvas: with 720 usable pixels, 10 pixels are 20 minutes.
    for (const StepPtr& s : mode->steps) {
        // Bounds on the small side, so a minute near either end of its range cannot overflow.
        if (s->time_min >= click_minute - CLICK_HIT_MINUTES && s->time_min <= click_minute + CLICK_HIT_MINUTES) {
            near = s;
            break;
        }
    }
    if (!near) near = find_step_near(mode->sorted_steps(), x, size.width);

    if (near) {
        state.sel_step = near;
        state.drag_step = near;
        state.drag_orig = near->time_min;
        r.show_step = near;
    } else {
        std::vector<int> levels;
        try {
            levels = mode->get_brightness_at(click_minute);
        } catch (...) {
            // One level per channel, so the new step stays a valid five-channel step.
            levels.assign(NUM_CH, 0);
        }
        // The limit only stops adding; in a full profile the existing steps can still be selected
        // and dragged.
        if (mode->steps.size() < static_cast<size_t>(MAX_STEPS)) {
            auto added = std::make_shared<Step>(click_minute, levels, true);
            mode->steps.push_back(added);
            state.sel_step = added;
            state.drag_step = added;
            // Equal to the new step's minute, so a release without movement does not report a
            // second change.
            state.drag_orig = click_minute;
            r.show_step = added;
            r.changed = true;
        } else {
            r.info = MAX_STEPS_TEXT;
        }
    }
    r.redraw = true;
    return r;
}

EditResult drag(Mode* mode, EditState& state, CanvasSize size, double x) {
    EditResult r;
    if (!state.drag_step || !mode || mode->steps.empty()) return r;
    // Minute 1440 is the right edge and belongs to the next day, so a step stops at 1439, shown as
    // 23:59.
    const int new_min = std::clamp(x_to_min(x, size.width), 0, 1439);
    for (const StepPtr& s : mode->steps) {
        // The held step waits at its last minute while the pointer is on an occupied one, and
        // follows again once the pointer has moved past.
        if (s != state.drag_step && s->time_min == new_min) return r;
    }
    state.drag_step->time_min = new_min;
    const std::string time_string = clock_text(new_min);
    r.time_label = "✎  Schritt: " + time_string;
    r.info = "⏱ " + time_string;
    // changed stays false during the drag; release reports the whole move once.
    r.redraw = true;
    return r;
}

EditResult release(Mode* mode, EditState& state) {
    EditResult r;
    // A step dragged away and back to its old minute counts as unmoved and reports nothing.
    if (state.drag_step && (!state.drag_orig || state.drag_step->time_min != *state.drag_orig)) {
        // Sorted before the report, so the autosave it triggers is written in time order.
        if (mode) sort_by_minute(mode->steps);
        r.changed = true;
    }
    state.drag_step = nullptr;
    state.drag_orig.reset();
    return r;
}

EditResult wheel(Mode* mode, const std::vector<std::string>& ch_names, CanvasSize size, double x, long y,
                 int delta) {
    EditResult r;
    if (!mode || mode->steps.empty()) return r;
    const std::vector<StepPtr> steps = mode->sorted_steps();
    if (steps.empty()) return r;
    const int mouse_min = x_to_min(x, size.width);

    // The spans of the level bars: before the first step it shows the first step's level.
    StepPtr target;
    if (steps.front()->time_min > 0 && 0 <= mouse_min && mouse_min < steps.front()->time_min) target = steps.front();
    // Spans are half open: with steps at 360 and 720, minute 718 belongs to the first and 720 to
    // the second.
    for (size_t i = 0; !target && i < steps.size(); ++i) {
        const long long start = steps[i]->time_min;
        const long long end = i + 1 < steps.size() ? steps[i + 1]->time_min : 1440;
        if (start <= mouse_min && mouse_min < end) target = steps[i];
    }
    // Minute 1440 lies in no half-open span, so the last step takes it.
    if (!target) target = steps.back();

    const int ch = y_to_ch(y, size.height);
    if (ch >= static_cast<int>(target->brightness.size())) return r;  // a short level list: nothing to change
    // Only the sign of delta counts, not its size; 0 is treated as down.
    const int step = delta > 0 ? WHEEL_STEP : -WHEEL_STEP;
    const int new_b = std::clamp(target->brightness[ch] + step, 0, 100);
    target->brightness[ch] = new_b;

    const std::string ch_name =
        ch < static_cast<int>(ch_names.size()) ? ch_names[ch] : "CH " + std::to_string(ch);
    r.info = ch_name + ": " + std::to_string(new_b) + "%";
    r.changed = true;
    r.redraw = true;
    return r;
}

EditResult right_click(Mode* mode, EditState& state, CanvasSize size, double x) {
    EditResult r;
    if (!mode) return r;
    r.redraw = true;
    const StepPtr near = find_step_near(mode->sorted_steps(), x, size.width);
    if (!near) return r;
    remove_step(mode->steps, near);
    if (state.sel_step == near) {
        state.sel_step = nullptr;
        r.hide_editor = true;
    }
    // near still shares ownership of the step after its removal from the list, so its time can be
    // read here.
    r.info = "Step " + near->time_str() + " deleted";
    r.changed = true;
    return r;
}

EditResult toggle_fade(EditState& state) {
    EditResult r;
    if (!state.sel_step) return r;
    state.sel_step->fade = !state.sel_step->fade;
    r.fade_look = true;
    r.changed = true;
    r.redraw = true;
    return r;
}

EditResult delete_selected(Mode* mode, EditState& state) {
    EditResult r;
    // The step may have left this mode since it was selected; then nothing is removed, but the
    // selection is still cleared and the row hidden.
    if (mode && state.sel_step && holds(mode->steps, state.sel_step)) remove_step(mode->steps, state.sel_step);
    state.sel_step = nullptr;
    r.hide_editor = true;
    r.changed = true;
    r.redraw = true;
    return r;
}

}  // namespace korvelt::editor
