/*
 * Turns pointer events on a Tk canvas into edits of a day's steps and keeps the picture and the
 * inspector row in line with them. A press, drag, release or wheel handler fetches the mode once,
 * passes it to an editor function and hands the EditResult to apply, which updates the widgets,
 * reports the change and redraws. Selection and drag are kept between events in state_, which
 * those functions read and change. redraw gathers mode, project, selection and cursor into a
 * TimelineView, has the items built from it and gives them to painter_.
 */
#include "editor/day_schedule_editor.h"

#include <exception>

#include "editor/canvas_painter.h"
#include "editor/delete_dialog.h"
#include "editor/inspector.h"
#include "editor/inspector_row.h"
#include "editor/timeline_render.h"
#include "tk/callbacks.h"
#include "ui/palette.h"
#include "util/console.h"

namespace korvelt {

namespace {

// A missing field or a text that is no integer counts as 0, so an odd event still reaches its
// handler.
int arg_int(const tk::Args& args, size_t i) {
    if (i >= args.size()) return 0;
    try {
        return tk::to_int(args[i]);
    } catch (...) {
        return 0;
    }
}

std::string parent_of(const std::string& path) {
    const size_t dot = path.rfind('.');
    // ".a.b" gives ".a". For ".a" the only dot is at 0 and the cut would leave an empty text, so
    // the root window "." is returned.
    if (dot == std::string::npos || dot == 0) return ".";
    return path.substr(0, dot);
}

}  // namespace

DayScheduleEditor::DayScheduleEditor(std::string path, std::shared_ptr<Project> project_, EditorHost* host,
                                     std::function<void()> on_change_, std::function<void(int)> on_sim_click_,
                                     std::string active_ch_var_, tk::Words frame_options)
    : project(std::move(project_)),
      main_app(parent_of(path)),
      on_change(std::move(on_change_)),
      on_sim_click(std::move(on_sim_click_)),
      active_ch_var(std::move(active_ch_var_)),
      _sel_step(state_.sel_step),
      _drag_step(state_.drag_step),
      _drag_orig(state_.drag_orig),
      path_(std::move(path)),
      host_(host) {
    // The dialog gets the deletion as on_yes; the delete button itself removes nothing.
    confirm_delete = [this](const std::string& time_text, std::function<void()> on_yes) {
        editor::open_delete_dialog(path_, time_text, std::move(on_yes));
    };
    tk::Words frame{tk::Word("frame"), tk::Word(path_), tk::Word("-background"), tk::Word(BG_CARD)};
    // The caller's options follow the default background, and Tk lets the later of two equal
    // options win, so a caller can override it.
    for (const tk::Word& w : frame_options) frame.push_back(w);
    tk::call(frame);
    // Needs the frame to exist: Tk refuses a child widget whose parent is missing.
    _build();
}

DayScheduleEditor::~DayScheduleEditor() {
    // Takes the child widgets along, so their bindings, which hold this object's address, cannot
    // fire after it is gone. Without an interpreter there is nothing to destroy.
    if (tk::initialized()) tk::try_call({"destroy", path_});
}

// ---------------------------------------------------------------- widget tree

void DayScheduleEditor::_build() {
    canvas = path_ + ".canvas";
    tk::call({"canvas", canvas, "-background", "#0f0f1e", "-highlightthickness", 0, "-cursor", "crosshair"});
    // redraw uses painter_ without a check, so it must be set before the events below are bound.
    painter_ = std::make_unique<editor::CanvasPainter>(canvas);
    tk::call({"pack", canvas, "-fill", "both", "-expand", 1, "-padx", 8, "-pady", "8 2"});

    const std::string info = path_ + ".info";
    tk::call({"frame", info, "-background", BG_CARD});
    tk::call({"pack", info, "-fill", "x", "-padx", 8, "-pady", "0 4"});
    info_lbl = info + ".lbl";
    tk::call({"label", info_lbl, "-text", "", "-background", BG_CARD, "-foreground", FG_ACCENT, "-font",
              editor::editor_font(9, true)});
    tk::call({"pack", info_lbl, "-side", "left"});
    hint_lbl = info + ".hint";
    tk::call({"label", hint_lbl, "-text", editor::USAGE_HINT, "-background", BG_CARD, "-foreground", FG_MUTED,
              "-font", editor::editor_font(8, false)});
    tk::call({"pack", hint_lbl, "-side", "right"});

    std::vector<std::string> cmds;
    // Binds one event and keeps what bind returns in cmds. The whole list is handed over after the
    // last binding, so a new binding belongs above that call.
    auto on = [&](const char* event, std::vector<std::string> fields, tk::Callback fn) {
        cmds.push_back(tk::bind(canvas, event, fields, std::move(fn)));
    };
    // Tk sends this when the canvas gets its first size as well as on a resize, so the first
    // picture needs no separate call.
    on("<Configure>", {}, [this](const tk::Args&) { redraw(); });
    on("<Button-1>", {"%x", "%y"}, [this](const tk::Args& a) { _on_click(arg_int(a, 0), arg_int(a, 1)); });
    on("<Button-3>", {"%x", "%y"}, [this](const tk::Args& a) { _on_right_click(arg_int(a, 0), arg_int(a, 1)); });
    on("<Motion>", {"%x", "%y"}, [this](const tk::Args& a) { _on_hover(arg_int(a, 0), arg_int(a, 1)); });
    on("<Leave>", {}, [this](const tk::Args&) { _on_leave(); });
    on("<ButtonRelease-1>", {}, [this](const tk::Args&) { _on_release(); });
    // More specific than <Motion>, so with the left button down Tk runs the drag handler and not
    // the hover handler.
    on("<B1-Motion>", {"%x", "%y"}, [this](const tk::Args& a) { _on_drag(arg_int(a, 0), arg_int(a, 1)); });
    on("<MouseWheel>", {"%D", "%x", "%y"},
       [this](const tk::Args& a) { _on_wheel(arg_int(a, 0), arg_int(a, 1), arg_int(a, 2)); });
    // X11 reports the wheel as buttons 4 and 5, without a delta; the direction is supplied here.
    on("<Button-4>", {"%x", "%y"}, [this](const tk::Args& a) { _on_wheel_linux(arg_int(a, 0), arg_int(a, 1), 1); });
    on("<Button-5>", {"%x", "%y"}, [this](const tk::Args& a) { _on_wheel_linux(arg_int(a, 0), arg_int(a, 1), -1); });
    tk::delete_with_widget(canvas, std::move(cmds));

    _build_inline_editor();
}

void DayScheduleEditor::_build_inline_editor() {
    editor::InspectorRow row =
        editor::build_inspector_row(path_, [this] { _toggle_fade(); }, [this] { _del_selected(); });
    edit_frame = row.edit_frame;
    edit_time_lbl = row.edit_time_lbl;
    fade_btn = row.fade_btn;
    edit_stats_lbl = row.edit_stats_lbl;
    btn_header_delete = row.btn_header_delete;

    // The tooltip is a nicety: a failure here leaves the row without it.
    try {
        fade_btn.bind("<Enter>", [this](const ui::Event& e) {
            if (host_) host_->show_tooltip(e.x_root, e.y_root, editor::FADE_TOOLTIP);
        });
        fade_btn.bind("<Leave>", [this] {
            if (host_) host_->hide_tooltip();
        });
    } catch (...) {
    }
}

// ---------------------------------------------------------------- geometry

editor::CanvasSize DayScheduleEditor::canvas_size() const {
    // Asked from Tk at each call, because a resize changes it. A canvas not yet laid out reports 1
    // by 1, hence the minimum sizes tested before drawing or placing the cursor.
    return {tk::to_int(tk::call({"winfo", "width", canvas})), tk::to_int(tk::call({"winfo", "height", canvas}))};
}

double DayScheduleEditor::_tx(double minute) const { return editor::tx(minute, canvas_size().width); }

int DayScheduleEditor::_x_to_min(double x) const { return editor::x_to_min(x, canvas_size().width, _grid_step); }

int DayScheduleEditor::_y_to_ch(long y) const { return editor::y_to_ch(y, canvas_size().height); }

StepPtr DayScheduleEditor::_find_step_near(double x, double tol) const {
    const ModePtr m = edited_mode();
    if (!m) return nullptr;
    return editor::find_step_near(m->sorted_steps(), x, canvas_size().width, tol);
}

ModePtr DayScheduleEditor::edited_mode() const {
    // The host's active mode goes before the project's own. The result can be null, so callers
    // must be ready for no mode.
    if (host_) {
        if (ModePtr m = host_->active_mode()) return m;
    }
    if (!project) return nullptr;
    try {
        return project->mode();
    } catch (const std::exception&) {
        return nullptr;  // a project without any mode: nothing to edit
    }
}

void DayScheduleEditor::set_sim_position(double minute) {
    // Too narrow to map a minute to a pixel: the cursor keeps its old place and nothing is
    // redrawn.
    if (canvas_size().width < 20) return;
    _sim_x = _tx(minute);
    redraw();
}

void DayScheduleEditor::place_sim_cursor(double minute) {
    // Only stores the place; the next redraw shows it.
    if (canvas_size().width >= 20) _sim_x = _tx(minute);
}

// ---------------------------------------------------------------- drawing

void DayScheduleEditor::redraw(ModePtr force_mode) {
    ++redraw_count_;
    const editor::CanvasSize size = canvas_size();
    // The painter also forgets its list here, so the next picture of usable size is built from
    // nothing.
    if (size.width < 30 || size.height < 20) {
        painter_->clear();
        return;
    }
    // A handler passes the mode it has just edited; without one the current mode is looked up.
    ModePtr m = force_mode ? force_mode : edited_mode();
    mode = m;
    const std::vector<StepPtr> steps = m ? m->sorted_steps() : std::vector<StepPtr>{};

    editor::TimelineView view;
    view.width = size.width;
    view.height = size.height;
    // Null says there is no mode, which differs from a mode with an empty list. The view points
    // into the local steps, so the items must be built before this method returns.
    view.steps = m ? &steps : nullptr;
    if (project) {
        view.ch_names = &project->ch_names;
        view.ch_colors = &project->ch_colors;
    }
    view.selected = _sel_step.get();
    view.sim_x = _sim_x;
    view.grid_step = _grid_step;
    try {
        if (host_) view.lang = host_->current_lang();
    } catch (...) {
        view.lang = "en";
    }
    std::vector<editor::CanvasItem> items;
    try {
        items = editor::build_timeline_items(view);
    } catch (...) {
        // Removes the old picture, which would otherwise remain as if it were current; the error
        // still reaches the caller.
        painter_->clear();
        throw;
    }
    painter_->paint(items);
}

// ---------------------------------------------------------------- pointer handlers

void DayScheduleEditor::set_info(const std::string& text) { tk::call({info_lbl, "configure", "-text", text}); }

// The order matters. The editor is shown before time_label is set, so that text replaces the
// heading written by _show_editor, and a hide wins over a show. on_change runs before the redraw,
// so the picture includes what it alters. An absent info leaves the label alone, while an empty
// text clears it.
void DayScheduleEditor::apply(const editor::EditResult& r, const ModePtr& target) {
    if (r.show_step) _show_editor(r.show_step);
    if (r.hide_editor) _hide_editor();
    if (r.info) set_info(*r.info);
    if (r.time_label && !edit_time_lbl.empty()) tk::call({edit_time_lbl, "configure", "-text", *r.time_label});
    if (r.fade_look) _update_fade_btn();
    if (r.changed && on_change) on_change();
    if (r.redraw) redraw(target);
}

void DayScheduleEditor::_on_click(int x, int /*y*/) {
    // Fetched once, so the edit and the redraw use the same mode even if on_change switches the
    // active one in between.
    const ModePtr m = edited_mode();
    apply(editor::click(m.get(), state_, canvas_size(), x), m);
}

void DayScheduleEditor::_on_drag(int x, int /*y*/) {
    const ModePtr m = edited_mode();
    apply(editor::drag(m.get(), state_, canvas_size(), x), m);
}

void DayScheduleEditor::_on_release() {
    const ModePtr m = edited_mode();
    apply(editor::release(m.get(), state_), m);
}

void DayScheduleEditor::_on_wheel(int delta, int x, int y) {
    const ModePtr m = edited_mode();
    static const std::vector<std::string> no_names;
    // An empty list stands in for the channel names when there is no project.
    apply(editor::wheel(m.get(), project ? project->ch_names : no_names, canvas_size(), x, y, delta), m);
}

// Gives 120 or -120, the delta of one wheel notch in a <MouseWheel> event.
void DayScheduleEditor::_on_wheel_linux(int x, int y, int direction) { _on_wheel(direction * 120, x, y); }

void DayScheduleEditor::_on_hover(int x, int /*y*/) {
    const int minute = _x_to_min(x);
    // While the simulation runs, the pointer neither reports a minute nor changes its shape.
    if (host_ && host_->sim_running()) return;
    // Called on plain movement over the canvas, with no button pressed.
    if (on_sim_click) on_sim_click(minute);
    const StepPtr near = _find_step_near(x);
    tk::call({canvas, "configure", "-cursor", near ? "hand2" : "crosshair"});
}

void DayScheduleEditor::_on_leave() {
    set_info("");
    tk::call({canvas, "configure", "-cursor", "crosshair"});
}

void DayScheduleEditor::_on_right_click(int x, int /*y*/) {
    const ModePtr m = edited_mode();
    if (!m) return;
    editor::EditResult r = editor::right_click(m.get(), state_, canvas_size(), x);
    // apply must not draw: the single redraw below also runs when apply throws, as the step may be
    // gone from the mode by then.
    r.redraw = false;
    try {
        apply(r, m);
    } catch (const std::exception& e) {
        console::line(std::string("[⚠️ Delete Fail] ") + e.what());
    }
    redraw(m);
}

// ---------------------------------------------------------------- step inspector

void DayScheduleEditor::_show_editor(const StepPtr& step) {
    if (!step) return;
    if (!edit_time_lbl.empty()) {
        const std::string heading = editor::step_heading(*step);
        // A first failure is passed over and the same call made again; a second one reaches the
        // caller.
        if (!tk::try_call({edit_time_lbl, "configure", "-text", heading})) {
            tk::call({edit_time_lbl, "configure", "-text", heading});
        }
    }
    if (!edit_stats_lbl.is_null()) {
        // Statistics and toolbar figures: a failure ends this part quietly.
        try {
            const ModePtr edited = edited_mode();
            // Without figures the label and the host's widgets keep what they show.
            if (const auto f = editor::step_figures(*step, edited.get())) {
                edit_stats_lbl.configure({{"text", editor::stats_text(*f)}, {"text_color", editor::STATS_COLOR}});
                if (host_) {
                    host_->update_phase_widget(f->current_phase, editor::next_phase_text(*f), f->calculated_par);
                    host_->update_hardware_widget(38.0, -54, f->avg_pwr);
                }
            }
        } catch (...) {
        }
    }
    try {
        _update_fade_btn();
    } catch (...) {
    }
    if (!edit_frame.empty()) {
        tk::call({"pack", edit_frame, "-fill", "x", "-padx", 8, "-pady", "0 6"});
    }
}

void DayScheduleEditor::_hide_editor() {
    // Unpacks the row without destroying it, so its labels can still be set and _show_editor can
    // pack it again.
    if (!edit_frame.empty()) tk::call({"pack", "forget", edit_frame});
}

void DayScheduleEditor::_update_fade_btn() {
    // Reads the selection, not the step given to _show_editor, so the selection must be set before
    // the editor is shown.
    if (!_sel_step || fade_btn.is_null()) return;
    try {
        editor::style_fade_button(fade_btn, editor::fade_look(_sel_step->fade));
    } catch (const std::exception& e) {
        console::line(std::string("[UI Error] Fade button override failed: ") + e.what());
    }
}

void DayScheduleEditor::_toggle_fade() {
    editor::EditResult r = editor::toggle_fade(state_);
    if (!r.redraw) return;  // nothing selected
    r.redraw = false;
    // No mode is needed, as apply uses it just for the redraw switched off above. The listeners
    // hear of the change first, then redraw looks the mode up.
    apply(r, nullptr);
    redraw();
}

void DayScheduleEditor::_del_selected() {
    if (!_sel_step) return;
    // The time text is taken now, but _execute_delete reads mode and selection again when it is
    // called, so it acts on what is selected at that moment.
    if (confirm_delete) confirm_delete(_sel_step->time_str(), [this] { _execute_delete(); });
}

void DayScheduleEditor::_execute_delete() {
    const ModePtr m = edited_mode();
    editor::EditResult r = editor::delete_selected(m.get(), state_);
    r.redraw = false;
    apply(r, m);
    // Looks the mode up again instead of drawing m, so a switch made by on_change shows at once.
    redraw();
}

}  // namespace korvelt
