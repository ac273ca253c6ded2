/*
 * Builds one row of Tk widgets per channel and keeps bar, spin box, project and day editor in
 * step. A level from a press, a drag or the spin box goes through set_brightness into the row's
 * pct_var, and _redraw_bar reads it back from there, so the variable is the single source. The
 * handlers for user input then call on_change and ask the host for an editor repaint; code that
 * calls the setters directly triggers neither. Names and colours are written to the project as
 * well as to the row. Widget callbacks capture the panel and a channel index, so they must be gone
 * before the panel is.
 */
#include "slots/channel_bars.h"

#include "model/channel_color.h"
#include "model/channels.h"
#include "slots/bar_figures.h"
#include "tk/callbacks.h"
#include "tk/interp.h"
#include "tk/operation.h"
#include "ui/font.h"
#include "ui/palette.h"
#include "util/convert.h"

namespace korvelt {

namespace {

std::optional<std::string> tk_choose_color(const std::string& parent, const std::string& initial,
                                           const std::string& title) {
    const std::string chosen =
        tk::call({"tk_chooseColor", "-initialcolor", initial, "-title", title, "-parent", parent});
    // Tk returns an empty string when the dialog is cancelled.
    if (chosen.empty()) return std::nullopt;
    return chosen;
}

// Lets a project with fewer names or colours than there are rows still fill each row.
std::string entry_or(const std::vector<std::string>& list, int index, const char* missing) {
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[index] : std::string(missing);
}

void pack(const std::string& path, tk::Words options) {
    tk::Words words{"pack", path};
    words.insert(words.end(), options.begin(), options.end());
    tk::call(words);
}

const ui::Font NAME_FONT("Consolas", 11);  // the name fields'

// Tk reads a pad of two numbers as left and right, or top and bottom; they must arrive as one
// word.
tk::Word pair(int a, int b) { return tk::Word(std::to_string(a) + " " + std::to_string(b)); }

}  // namespace

ChannelBarsWidget::ChannelBarsWidget(std::string path, ProjectPtr p, ChannelBarsHost* host,
                                     std::function<void(int, int)> change)
    : project(std::move(p)), on_change(std::move(change)), path_(std::move(path)), host_(host) {
    tk::call({"frame", path_, "-background", BG_CARD});
    // The top-level window is looked up once, here, and only its path is kept. The lookup needs
    // the frame created just above.
    choose_color = [window = tk::call({"winfo", "toplevel", path_})](const std::string& initial,
                                                                     const std::string& title) {
        return tk_choose_color(window, initial, title);
    };
    _build();
}

ChannelBarsWidget::~ChannelBarsWidget() {
    // The traces hang on variables, not on widgets, so destroying the frame would not remove them,
    // and their handlers refer to this panel.
    for (const Row& r : rows) r.name_var.untrace(r.name_trace);
    tk::try_call({"destroy", path_});
}

// Switches the field between two variables. The shortened text lives in shown_name alone, so its
// "…" can never be saved as part of the name.
void ChannelBarsWidget::show_name(int ch, bool editing) {
    const Row& r = rows.at(ch);
    if (editing) {
        tk::call({r.name_field, "configure", "-textvariable", r.name_var.name()});
        return;
    }
    // The field keeps its width in characters, so its requested width is its width.
    const int border = tk::to_int(tk::call({r.name_field, "cget", "-borderwidth"}));
    // Takes off both borders and 2 px more: a requested width of 146 with a border of 1 leaves
    // 142. The requested width is also known before the window is first laid out, when show_name
    // already runs from _build.
    const int room = tk::to_int(tk::call({"winfo", "reqwidth", r.name_field})) - 2 * border - 2;
    r.shown_name.set(ui::fit_text(r.name_var.get(), NAME_FONT, room));
    tk::call({r.name_field, "configure", "-textvariable", r.shown_name.name()});
}

void ChannelBarsWidget::_build() {
    const std::string small = ui::Font("Consolas", 9).name();
    label_font_ = ui::Font("Consolas", 12, "bold").name();
    const std::string header = path_ + ".header";
    tk::call({"frame", header, "-background", BG_CARD});
    pack(header, {"-fill", "x", "-padx", 10, "-pady", pair(6, 2)});
    lbl_table_channel = header + ".channel";
    tk::call({"label", lbl_table_channel, "-text", "Channel", "-width", 22, "-anchor", "w", "-foreground", FG_MUTED,
              "-background", BG_CARD, "-font", small});
    pack(lbl_table_channel, {"-side", "left"});
    lbl_table_brightness = header + ".brightness";
    tk::call({"label", lbl_table_brightness, "-text", "Brightness", "-foreground", FG_MUTED, "-background", BG_CARD,
              "-font", small});
    pack(lbl_table_brightness, {"-side", "left", "-padx", pair(0, 8)});
    tk::call({"label", header + ".pct", "-text", "%", "-foreground", FG_MUTED, "-background", BG_CARD, "-font", small});
    pack(header + ".pct", {"-side", "right", "-padx", pair(0, 6)});

    tk::call({"frame", path_ + ".sep_top", "-height", 1, "-background", BORDER});
    pack(path_ + ".sep_top", {"-fill", "x", "-padx", 10, "-pady", pair(0, 4)});

    // Each pass creates the widgets, collects their Tcl command names in commands, and stores the
    // row last.
    for (int i = 0; i < NUM_CH; ++i) {
        const std::string row = path_ + ".row" + std::to_string(i);
        const std::string color = entry_or(project->ch_colors, i, "#444466");
        tk::call({"frame", row, "-background", BG_CARD});
        pack(row, {"-fill", "x", "-padx", 10, "-pady", 2});

        // The values follow the order of the fields in Row. The two canvas item ids and the trace
        // number are placeholders, filled in further down once the items and the trace exist.
        Row r{row + ".dot", ui::StringVar(entry_or(project->ch_names, i, "")), row + ".bar", "", "",
              ui::StringVar("0"), ui::BooleanVar(true), color, row + ".spin", row + ".name", ui::StringVar(""), 0};
        tk::call({"label", r.dot, "-text", "", "-background", color, "-width", 2, "-relief", "flat", "-cursor", "hand2"});
        pack(r.dot, {"-side", "left", "-padx", pair(0, 6)});

        const std::string& name = r.name_field;
        tk::call({"entry", name, "-textvariable", r.shown_name.name(), "-width", 20, "-background", BG_INPUT,
                  "-foreground", "#FFFFFF", "-insertbackground", "#FFFFFF", "-relief", "flat", "-font",
                  NAME_FONT.name(), "-highlightthickness", 0});
        pack(name, {"-side", "left", "-padx", pair(0, 8)});

        tk::call({"canvas", r.canvas, "-background", BG_BAR, "-height", BAR_H, "-highlightthickness", 0, "-cursor",
                  "hand2"});
        // The canvas takes the width the other widgets leave over, so its width changes with the
        // window and is asked for at each repaint.
        pack(r.canvas, {"-side", "left", "-fill", "x", "-expand", 1, "-padx", pair(0, 8)});
        // Starts with no width. The bar keeps 3 px free above and below, from 3 to 25 on a canvas
        // 28 high.
        r.bar_id = tk::call({r.canvas, "create", "rectangle", 0, 3, 0, BAR_H - 3, "-fill", color, "-outline", ""});
        r.txt_id = tk::call({r.canvas, "create", "text", 8, BAR_H / 2, "-text", "", "-fill", "#FFFFFF", "-font",
                             label_font_, "-anchor", "w"});

        std::vector<std::string> commands;
        commands.push_back(tk::command([this, i](const tk::Args&) { _spinbox_change(i); }));
        // Tk runs -command for the arrow buttons only; typed text is taken up by the Return and
        // FocusOut bindings below.
        tk::call({"spinbox", r.spin_box, "-textvariable", r.pct_var.name(), "-from", 0, "-to", 100, "-increment", 1,
                  "-width", 4, "-background", BG_INPUT, "-foreground", FG_MAIN, "-insertbackground", FG_MAIN,
                  "-relief", "flat", "-buttonbackground", BG_CARD, "-font", small, "-command", commands.back()});
        pack(r.spin_box, {"-side", "left"});

        commands.push_back(tk::command([this, i](const tk::Args&) { _vis_change(i); }));
        const std::string check = row + ".visible";
        tk::call({"checkbutton", check, "-variable", r.vis_var.name(), "-text", "", "-background", BG_CARD,
                  "-foreground", FG_MUTED, "-selectcolor", BG_INPUT, "-relief", "flat", "-command", commands.back()});
        pack(check, {"-side", "right", "-padx", pair(4, 0)});
        tk::call({"label", row + ".eye", "-text", "👁", "-foreground", FG_MUTED, "-background", BG_CARD, "-font", small});
        pack(row + ".eye", {"-side", "right"});

        // Binds an event to a function without arguments and records the command, so that it is
        // removed along with the row.
        auto on = [&commands](const std::string& widget, const char* event, std::function<void()> fn) {
            commands.push_back(tk::bind(widget, event, {}, [fn = std::move(fn)](const tk::Args&) { fn(); }));
        };
        on(r.dot, "<Button-1>", [this, i] { _pick_color(i); });
        on(name, "<Return>", [this, i] { _save_name(i); });
        on(name, "<FocusIn>", [this, i] { show_name(i, true); });
        // Leaving the field saves the name just as Return does, then shows the fitted form again.
        on(name, "<FocusOut>", [this, i] {
            _save_name(i);
            show_name(i, false);
        });
        on(r.spin_box, "<Return>", [this, i] { _spinbox_change(i); });
        on(r.spin_box, "<FocusOut>", [this, i] { _spinbox_change(i); });
        // A press or drag on the bar is the bar's alone: no later binding sees it.
        commands.push_back(tk::command_with_code([this, i](const tk::Args& a) {
            // Tk replaces %x with the pointer's position in the canvas. A drag can leave the
            // canvas on either side, and percent_at clamps such positions to 0 or 100.
            _bar_click(i, a.empty() ? 0.0 : tk::to_double(a[0]));
            return TCL_BREAK;
        }));
        for (const char* event : {"<Button-1>", "<B1-Motion>"})
            tk::call({"bind", r.canvas, event, tk::list_text({commands.back(), "%x"})});
        // Ties the commands to the life of the row's frame. They capture this, so none may outlive
        // the widgets; commands is moved from here and must not be used again.
        tk::delete_with_widget(row, std::move(commands));
        // Keeps the fitted form current when code sets the name. While the field has the focus,
        // typing fires this trace too, and switching variables then would pull the text away from
        // under the user. The row is looked up by index because r is moved into rows below.
        r.name_trace = r.name_var.trace([this, i] {
            if (tk::call({"focus"}) != rows.at(i).name_field) show_name(i, false);
        });
        rows.push_back(std::move(r));
        // Must follow the push_back, since show_name finds its row through rows.
        show_name(i, false);
    }

    tk::call({"frame", path_ + ".sep_bottom", "-height", 1, "-background", BORDER});
    pack(path_ + ".sep_bottom", {"-fill", "x", "-padx", 10, "-pady", pair(4, 6)});
}

void ChannelBarsWidget::set_brightness(int ch, double pct, bool redraw) {
    // Stored as a whole number within range: 47.9 becomes "47" and 130 becomes "100".
    rows.at(ch).pct_var.set(std::to_string(clamp_percent(pct)));
    if (redraw) _redraw_bar(ch);
}

void ChannelBarsWidget::set_all_brightness(const std::vector<double>& values) {
    // Values beyond the last row are ignored, and rows beyond the last value keep their level.
    // Painting waits for the second loop.
    for (size_t i = 0; i < values.size() && i < rows.size(); ++i) set_brightness(static_cast<int>(i), values[i], false);
    for (size_t i = 0; i < rows.size(); ++i) _redraw_bar(static_cast<int>(i));
}

std::optional<int> ChannelBarsWidget::get_brightness(int ch) const {
    return spin_box_level(rows.at(ch).pct_var.get());
}

std::vector<int> ChannelBarsWidget::get_all_brightness() const {
    std::vector<int> levels;
    // Text that is no number counts as 0, so the list has one entry per row and its index stays
    // the channel number.
    for (size_t i = 0; i < rows.size(); ++i) levels.push_back(get_brightness(static_cast<int>(i)).value_or(0));
    return levels;
}

bool ChannelBarsWidget::is_visible(int ch) const { return rows.at(ch).vis_var.get(); }

std::string ChannelBarsWidget::get_color(int ch) const { return rows.at(ch).color; }

int ChannelBarsWidget::canvas_width(int ch) const {
    return bar_width(tk::to_int(tk::call({"winfo", "width", rows.at(ch).canvas})));
}

void ChannelBarsWidget::_redraw_bar(int ch) {
    const Row& r = rows.at(ch);
    const std::optional<int> pct = get_brightness(ch);
    if (!pct) return;  // the spin box holds no number: the bar stays as it was
    // For 50 on a canvas of 320 px this is 160, wide enough for the long label with "50% (512pts)"
    // and the name.
    const int w = fill_width(*pct, canvas_width(ch));
    std::string language = "en";
    if (host_) {
        // A host that throws costs only the language: the bar is still painted, with the English
        // names.
        try {
            language = host_->current_lang();
        } catch (...) {
        }
    }
    const std::string name =
        bar_channel_name(entry_or(project->ch_names, ch, ""), ch, language);
    // A hidden channel is painted in a neutral tone while r.color keeps its own colour for when it
    // is shown again.
    tk::call({r.canvas, "itemconfigure", r.bar_id, "-fill", r.vis_var.get() ? r.color : "#444466"});
    // Even level 0 keeps a sliver of 2 px. The label is chosen from the unclamped w.
    tk::call({r.canvas, "coords", r.bar_id, 0, 3, std::max(2, w), BAR_H - 3});
    tk::call({r.canvas, "itemconfigure", r.txt_id, "-text", bar_label(*pct, w, name), "-fill", "#FFFFFF", "-font",
              label_font_});
    tk::call({r.canvas, "coords", r.txt_id, 10, BAR_H / 2});
}

void ChannelBarsWidget::repaint_editor() {
    if (host_) host_->redraw_editor();
}

void ChannelBarsWidget::_bar_click(int ch, double x) {
    const int pct = percent_at(x, canvas_width(ch));
    // Stored and painted before the report, so an on_change that reads the levels back finds the
    // new one.
    set_brightness(ch, pct);
    if (on_change) on_change(ch, pct);
    repaint_editor();
}

void ChannelBarsWidget::_spinbox_change(int ch) {
    const std::optional<int> pct = get_brightness(ch);
    // Unreadable text stays in the box and nothing is reported; the last painted bar remains.
    if (!pct) return;
    // Writes the cleaned level back into the box: "12.7" becomes "12" and "150" becomes "100".
    // There is no comparison with the earlier level, so merely leaving the box reports it again.
    set_brightness(ch, *pct);
    if (on_change) on_change(ch, *pct);
    repaint_editor();
}

// Visibility is not a level, so on_change is not called; the bar changes tone and the editor is
// repainted.
void ChannelBarsWidget::_vis_change(int ch) {
    _redraw_bar(ch);
    repaint_editor();
}

void ChannelBarsWidget::set_row_color(int ch, const std::string& color) {
    Row& r = rows.at(ch);
    r.color = color;
    tk::call({r.dot, "configure", "-background", color});
    // The project's list is never extended: a channel beyond its end changes colour in the row
    // only.
    if (static_cast<size_t>(ch) < project->ch_colors.size()) project->ch_colors[ch] = color;
    _redraw_bar(ch);
}

void ChannelBarsWidget::_pick_color(int ch) {
    if (!choose_color) return;
    if (tk::busy_with()) {  // the chooser waits, and would hold the running operation until it closed
        if (host_) host_->log_message(tk::refusal_line("The colour choice"), "warn");
        return;
    }
    // The title counts channels from 1, so channel 0 is announced as 1. The dialog opens on the
    // row's present colour, and a cancel changes nothing.
    const std::optional<std::string> chosen = choose_color(rows.at(ch).color, "Farbe Kanal " + std::to_string(ch + 1));
    if (chosen) set_row_color(ch, *chosen);
}

void ChannelBarsWidget::_save_name(int ch) {
    const std::string name = py_strip(rows.at(ch).name_var.get());
    // A blank name is not saved, so the project keeps its previous one.
    if (name.empty()) return;
    if (static_cast<size_t>(ch) < project->ch_names.size()) project->ch_names[ch] = name;
    // A name that color_for_name recognises also recolours the row, replacing a colour picked by
    // hand. Since this runs on every save, leaving the name field is enough to trigger it, even
    // with the name unchanged.
    if (const std::optional<std::string> color = color_for_name(name)) set_row_color(ch, *color);
}

}  // namespace korvelt
