/*
 * Builds and lays out a Tk entry placed as a window item on a rounded canvas. Derived kinds call
 * build_field once, then style_field on every restyle, which ends in layout(); size events lead
 * there too. Focus events on the inner entry keep focused_ current for the derived classes.
 */
#include "ui/field.h"

#include <algorithm>

#include "tk/interp.h"
#include "ui/theme.h"

namespace korvelt::ui::detail {

OptionTable field_options(OptionTable extra) {
    OptionTable t = {
        {"width", theme::BUTTON_WIDTH},
        {"height", theme::BUTTON_HEIGHT},
        {"font", Font()},
        {"fg_color", theme::FIELD},
        {"border_color", theme::FIELD_BORDER},
        {"border_width", theme::FIELD_BORDER_WIDTH},
        {"corner_radius", theme::CORNER_RADIUS},
        {"text_color", theme::TEXT},
        {"state", "normal"},
    };
    t.insert(t.end(), extra.begin(), extra.end());
    return t;
}

// The entry covers much of the canvas, so button and motion handlers go on both windows. Crossings
// are bound on the outer window alone, so the entry adds none of its own.
std::vector<std::string> FieldState::bind_targets(const std::string& event) const {
    if (event == "<Enter>" || event == "<Leave>") return {path};
    if (event.find("Button") != std::string::npos || event.find("Motion") != std::string::npos) return {path, inner};
    return {inner};  // keys and focus go to the entry
}

void FieldState::on_event(const std::string& part, Ev ev, const tk::Args& args) {
    if (took_size(part, ev, args)) {
        layout();
    } else if (part == path && ev == Ev::PRESS) {
        // A press on the rim or padding lands on the canvas, so the focus is passed on to the
        // entry.
        if (!disabled()) tk::call({"focus", inner});
    } else if (part == inner && ev == Ev::FOCUS_IN) {
        focused_ = true;
    } else if (part == inner && ev == Ev::FOCUS_OUT) {
        focused_ = false;
    }
}

std::string FieldState::dimmed_text() const {
    return to_hex(mix(color_rgb(str("text_color")), color_rgb(fill()), 0.45));
}

std::string FieldState::text_color() const { return disabled() ? dimmed_text() : str("text_color"); }

void FieldState::build_field() {
    make_canvas(integer("width"), integer("height"));
    inner = path + ".kv_entry";
    // The one-character width is only a small starting request; layout_entry sets the real size on
    // the window item.
    tk::call({"entry", inner, "-borderwidth", 0, "-relief", "flat", "-highlightthickness", 0, "-width", 1,
              "-selectborderwidth", 0, "-selectbackground", theme::SELECTION, "-selectforeground", theme::TEXT});
    add_part(inner, Role::PART, "Entry");
    window_item_ = tk::call({path, "create", "window", 0, 0, "-window", inner, "-anchor", "w"});
}

void FieldState::style_field(const std::vector<std::string>& changed) {
    follow_bg(changed);
    // The height follows the font and border too, so a larger font set later still fits.
    if (changed_any(changed, {"width", "height", "font", "border_width"}))
        request_size(integer("width"),
                     std::max(integer("height"), font("font").linespace() + 4 + 2 * integer("border_width")));
    std::string f = fill();
    // Tk keeps separate backgrounds for disabled and readonly entries, so all three are set to the
    // same fill.
    tk::call({inner, "configure", "-font", font("font").name(), "-background", f, "-disabledbackground", f,
              "-readonlybackground", f, "-foreground", text_color(), "-disabledforeground", dimmed_text(),
              "-insertbackground", str("text_color"), "-state", entry_state()});
    layout();
}

void FieldState::layout() {
    box_.draw(path, 0, 0, w_, h_,
              BoxStyle::uniform(integer("corner_radius"), integer("border_width"), fill(), color("border_color"), bg),
              true);
    layout_entry();
}

void FieldState::layout_entry() {
    int bw = integer("border_width");
    // The padding grows with the corner radius to keep text clear of the curve: border 2 and
    // radius 6 give 2 + 6 = 8.
    int pad = bw + std::max(6, integer("corner_radius") / 2 + 3);
    int line = font("font").linespace() + 2;
    // At width 140 and padding 8 this leaves 124 pixels, or 98 when 30 are reserved on the right.
    // The floor of 1 matters because Tk reads a window item size of 0 as the entry's own requested
    // size.
    int width = std::max(1, w_ - pad - std::max(pad, reserve() + 4));
    int height = std::max(1, std::min(line, h_ - 2 * bw));
    tk::call({path, "coords", window_item_, pad, h_ / 2});
    tk::call({path, "itemconfigure", window_item_, "-width", width, "-height", height});
}

std::string FieldState::entry_state() const {
    if (disabled()) return "disabled";
    return str("state") == "readonly" ? "readonly" : "normal";
}

// A Tk entry ignores insert and delete while disabled or readonly, so code that changes its text
// must go through here. The old state comes back even when fn throws, and the exception travels
// on.
void FieldState::writable(const std::function<void()>& fn) {
    const std::string state = entry_state();
    const bool locked = state != "normal";
    if (locked) tk::call({inner, "configure", "-state", "normal"});
    try {
        fn();
    } catch (...) {
        if (locked) tk::call({inner, "configure", "-state", state});
        throw;
    }
    if (locked) tk::call({inner, "configure", "-state", state});
}

}  // namespace korvelt::ui::detail
