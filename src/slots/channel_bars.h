#pragma once
// The channel bars above the day editor: one row per channel with a colour dot, an editable
// name, a level bar (pressed or dragged to set the level), a spin box and a visibility box.
// Plain Tk widgets. The panel keeps each level only in its spin box variable and repaints a
// bar from it; it reports the user's level changes through on_change and then asks for the
// day editor to be repainted. Names and colours are written into the project.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/project.h"
#include "ui/variable.h"
#include "ui/widget.h"

namespace korvelt {

// What the panel needs of the window that holds it (GUI thread only).
class ChannelBarsHost {
public:
    virtual ~ChannelBarsHost() = default;
    // The interface language, which decides the names of default-style channels.
    virtual std::string current_lang() const = 0;
    // The day editor shows the levels; repaint it if there is one.
    virtual void redraw_editor() = 0;
    virtual void log_message(const std::string& message, const std::string& level) = 0;
};

class ChannelBarsWidget {
public:
    struct Row {
        std::string dot;         // colour dot label
        ui::StringVar name_var;  // the name field's text
        std::string canvas;      // the bar's canvas
        std::string bar_id, txt_id;
        ui::StringVar pct_var;   // the spin box's text: the level
        ui::BooleanVar vis_var;  // visibility
        std::string color;       // "#rrggbb"
        std::string spin_box;
        std::string name_field;
        // What the name field shows while it has no focus: the name, or its start and "…"
        // when it is wider than the field. With the focus the field edits name_var itself.
        ui::StringVar shown_name;
        int name_trace = 0;
    };

    // The colour chooser: the chosen colour, or nothing when cancelled.
    using ColorChooser = std::function<std::optional<std::string>(const std::string& initial, const std::string& title)>;

    // Builds the panel as the plain Tk frame `path` (its parent must exist).
    ChannelBarsWidget(std::string path, ProjectPtr project, ChannelBarsHost* host = nullptr,
                      std::function<void(int ch, int pct)> on_change = {});
    // Destroys the frame, and with it every handler that refers to this panel.
    ~ChannelBarsWidget();
    ChannelBarsWidget(const ChannelBarsWidget&) = delete;
    ChannelBarsWidget& operator=(const ChannelBarsWidget&) = delete;

    const std::string& path() const { return path_; }

    // Stores a level (clamped to 0..100) and repaints its bar; reports nothing.
    void set_brightness(int ch, double pct, bool redraw = true);
    // The first five levels, each stored, then every bar repainted once.
    void set_all_brightness(const std::vector<double>& values);
    // The level a spin box holds (nothing while its text is no number), visibility, colour.
    std::optional<int> get_brightness(int ch) const;
    std::vector<int> get_all_brightness() const;
    bool is_visible(int ch) const;
    std::string get_color(int ch) const;

    // Repaints one bar from its level (left as it is while the spin box holds no number).
    void _redraw_bar(int ch);
    // The handlers behind the row's widgets.
    void _bar_click(int ch, double x);
    void _spinbox_change(int ch);
    void _vis_change(int ch);
    void _pick_color(int ch);
    void _save_name(int ch);

    ProjectPtr project;  // whose names and colours the rows show and write; loaders replace it
    std::function<void(int ch, int pct)> on_change;
    ColorChooser choose_color;  // the toolkit's chooser; tests answer it themselves
    std::vector<Row> rows;
    std::string lbl_table_channel, lbl_table_brightness;

private:
    void _build();
    void set_row_color(int ch, const std::string& color);
    int canvas_width(int ch) const;
    void repaint_editor();
    // Points the name field at the name (while it has the focus) or at its fitted form.
    void show_name(int ch, bool editing);

    std::string path_;
    ChannelBarsHost* host_;
    std::string label_font_;  // the bar labels' Tk font, named once: repaints run every tick
};

}  // namespace korvelt
