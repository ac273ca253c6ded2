/*
 * Runs an indicator with a caption, leaving to the derived class what is selected, what a click
 * does and how the picture looks. restyle() attaches the variable, sets the caption, requests a
 * size and ends in redraw(). Changes of the variable, the pointer coming or going and a new size
 * lead to redraw() as well.
 */
#include "ui/indicator.h"

#include <algorithm>

#include "tk/interp.h"
#include "ui/theme.h"

namespace korvelt::ui::detail {

OptionTable indicator_options(OptionTable extra) {
    OptionTable t = {
        {"text", ""},
        {"font", Font()},
        {"text_color", theme::TEXT},
        {"text_color_disabled", ""},
        {"fg_color", theme::ACCENT},
        {"hover_color", theme::ACCENT_HOVER},
        {"border_color", theme::INDICATOR_BORDER},
        {"variable", Value()},
        {"state", "normal"},
        {"width", 0},
        {"height", 24},
    };
    t.insert(t.end(), extra.begin(), extra.end());
    return t;
}

// Gives values for two options left empty: `variable` yields the variable in use, and
// text_color_disabled a mix of the text colour and the background. In other cases the returned
// Value is empty.
Value IndicatorState::computed(const std::string& key) const {
    if (key == "variable" && opt("variable").empty()) return Value(var_);
    if (key == "text_color_disabled" && str("text_color_disabled").empty())
        return Value(to_hex(mix(color_rgb(str("text_color")), color_rgb(bg), 0.55)));
    return Value();
}

std::string IndicatorState::text_color() const {
    if (!disabled()) return str("text_color");
    return get("text_color_disabled").str();
}

void IndicatorState::build() {
    make_canvas(SIZE, SIZE);
    // The item must exist before restyle(), whose redraw() sets its picture and position.
    image_item_ = tk::call({path, "create", "image", 0, 0, "-anchor", "w"});
    restyle({});
}

void IndicatorState::attach_variable() {
    // The old trace goes first; otherwise a variable no longer shown would still cause redraws.
    if (!var_.empty() && trace_) var_.untrace(trace_);
    Variable given = opt("variable").variable();
    // The own variable is made once and kept, so taking a given variable away later brings the
    // same own one back.
    if (given.empty() && own_.empty()) own_ = make_own();
    var_ = given.empty() ? own_ : given;
    // The callback sits with the variable, which may outlive this widget, so it holds the state
    // weakly and checks `alive` before drawing.
    std::weak_ptr<State> weak = weak_from_this();
    trace_ = var_.trace([weak] {
        auto st = weak.lock();
        if (st && st->alive) static_cast<IndicatorState&>(*st).redraw();
    });
}

void IndicatorState::destroyed() {
    if (!var_.empty() && trace_) var_.untrace(trace_);
    trace_ = 0;
}

void IndicatorState::restyle(const std::vector<std::string>& changed) {
    if (changed_any(changed, {"variable"})) attach_variable();
    follow_bg(changed);
    auto [tw, th] = text_.set(path, TextLook{str("text"), font("font"), text_color(), "left", 0});
    // With SIZE 20, a caption 50 pixels wide asks for 20 + 6 + 50 + 2 = 78 pixels; without a
    // caption the indicator's 20 is enough. The 6 is the gap that redraw() leaves when it places
    // the text.
    request_size(std::max(integer("width"), SIZE + (str("text").empty() ? 0 : 6 + tw + 2)),
                 std::max({integer("height"), SIZE + 2, th + 2}));
    redraw();
}

void IndicatorState::on_event(const std::string& part, Ev ev, const tk::Args& args) {
    if (took_size(part, ev, args) || ev == Ev::ENTER || ev == Ev::LEAVE)
        redraw();
    else if (completes_click(ev, args))
        clicked();  // may destroy this widget
}

void IndicatorState::redraw() {
    bool on = selected();
    bool hover = hovered && !disabled();
    std::string face = hover ? str("hover_color") : str("fg_color");
    // When selected, the ring takes the colour of the face; otherwise it shows border_color, or
    // hover_color under the pointer.
    std::string ring = on ? face : (hover ? str("hover_color") : str("border_color"));
    std::string mark = theme::TEXT;
    if (disabled()) {
        auto dim = [this](const std::string& c) { return to_hex(mix(color_rgb(c), color_rgb(bg), 0.5)); };
        face = dim(face), ring = dim(ring), mark = dim(mark);
    }
    // The key names each colour given to paint(), the selection and the background, with
    // paint_key() for what the derived class adds. A new input to the picture must join it, or
    // different looks would share one key.
    std::string key = paint_key() + "|" + (on ? "on" : "off") + "|" + face + "|" + ring + "|" + mark + "|" + bg;
    auto pic = sprite(key, [&] { return paint(face, ring, mark); });
    tk::call({path, "itemconfigure", image_item_, "-image", pic->name});
    tk::call({path, "coords", image_item_, 0, h_ / 2});
    // Replaced after the canvas item shows the new picture, so the old one is held until the item
    // has let go of it.
    indicator_ = pic;
    text_.color(text_color());
    text_.place(SIZE + 6, h_ / 2, "w");
}

}  // namespace korvelt::ui::detail
