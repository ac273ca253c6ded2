#pragma once
// The day schedule editor: a frame holding the day timeline canvas, the feedback and
// hint labels and the step inspector row. It edits the Step objects of the edited mode
// in place (the host's active mode, else its project's current mode) and reports each
// finished edit through on_change.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "editor/canvas_painter.h"
#include "editor/editor_host.h"
#include "editor/timeline_edit.h"
#include "editor/timeline_geometry.h"
#include "model/project.h"
#include "tk/interp.h"
#include "ui/button.h"
#include "ui/label.h"

namespace korvelt {

class DayScheduleEditor {
    editor::EditState state_;  // first, so the public references below bind to it

public:
    static constexpr int PAD_L = editor::PAD_L;
    static constexpr int PAD_R = editor::PAD_R;
    static constexpr int MARKER = editor::MARKER;

    // Opens a yes/no confirmation for deleting the step at `time_text`; calls on_yes when
    // the user confirms. Must not block.
    using ConfirmDelete = std::function<void(const std::string& time_text, std::function<void()> on_yes)>;

    // Creates the frame `path` (its parent must exist) with every widget inside it.
    // `frame_options` go to the frame unchanged.
    DayScheduleEditor(std::string path, std::shared_ptr<Project> project, EditorHost* host = nullptr,
                      std::function<void()> on_change = {}, std::function<void(int)> on_sim_click = {},
                      std::string active_ch_var = {}, tk::Words frame_options = {});
    ~DayScheduleEditor();
    DayScheduleEditor(const DayScheduleEditor&) = delete;
    DayScheduleEditor& operator=(const DayScheduleEditor&) = delete;

    const std::string& path() const { return path_; }

    // ---- Fields other components read and write ----
    std::shared_ptr<Project> project;     // channel names and colours; loaders replace it
    std::string main_app;                 // the parent widget's path
    std::function<void()> on_change;      // after each change of the edited mode's steps
    std::function<void(int)> on_sim_click;  // light preview at a hovered minute
    std::string active_ch_var;            // the main window's selected-channel variable; kept only
    std::optional<double> _sim_x;         // x of the simulation cursor, none: no cursor
    StepPtr& _sel_step;                   // the step the inspector shows (compared by identity)
    StepPtr& _drag_step;                  // the step held by the left button
    std::optional<long long>& _drag_orig;       // its minute when the button went down
    int _grid_step = editor::GRID_STEP;
    ModePtr mode;                         // the mode the last redraw drew
    ConfirmDelete confirm_delete;         // the delete question; the themed dialog by default

    // ---- Widgets: Tk paths of the plain ones, handles of the themed ones ----
    std::string canvas, info_lbl, hint_lbl;
    std::string edit_frame, edit_time_lbl;
    ui::Button fade_btn;
    ui::Label edit_stats_lbl;
    ui::Button btn_header_delete;

    // ---- Drawing and geometry ----
    // Repaints the whole day of force_mode, else of the edited mode; stores it in `mode`.
    void redraw(ModePtr force_mode = nullptr);
    double _tx(double minute) const;
    int _x_to_min(double x) const;
    int _y_to_ch(long y) const;
    StepPtr _find_step_near(double x, double tol = editor::STEP_HIT_TOL) const;
    // Moves the simulation cursor to a minute and repaints (nothing below 20 px width).
    void set_sim_position(double minute);
    // The same move without the repaint, for a caller that repaints right after anyway.
    void place_sim_cursor(double minute);
    // Counts the repaints, so that such a caller can tell whether one has happened.
    unsigned long redraw_count() const { return redraw_count_; }
    // The mode the editor edits now: the host's active mode, else the project's mode.
    ModePtr edited_mode() const;

    // ---- Pointer handlers (bound on the canvas) ----
    void _on_click(int x, int y);
    void _on_drag(int x, int y);
    void _on_release();
    void _on_wheel(int delta, int x, int y);
    void _on_wheel_linux(int x, int y, int direction);
    void _on_hover(int x, int y);
    void _on_leave();
    void _on_right_click(int x, int y);

    // ---- Step inspector row ----
    void _show_editor(const StepPtr& step);
    void _hide_editor();
    void _update_fade_btn();
    void _toggle_fade();
    void _del_selected();
    void _execute_delete();

    editor::CanvasSize canvas_size() const;

private:
    void _build();
    void _build_inline_editor();
    void apply(const editor::EditResult& r, const ModePtr& target);
    void set_info(const std::string& text);

    std::string path_;
    EditorHost* host_;
    unsigned long redraw_count_ = 0;
    std::unique_ptr<editor::CanvasPainter> painter_;
};

}  // namespace korvelt
