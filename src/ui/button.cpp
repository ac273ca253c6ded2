/*
 * Draws a button as a rounded box with a text over it and turns clicks into its command. An option
 * change reaches restyle, which measures the text, asks for a size that fits it and redraws;
 * events reach on_event, which either redraws or runs the command. Both paths end in redraw, which
 * works out the face from the current options, hover and disabled state, so no colour is stored
 * between draws.
 */
#include "ui/button.h"

#include <algorithm>

#include "tk/interp.h"
#include "ui/canvas_state.h"
#include "ui/draw.h"
#include "ui/text_face.h"
#include "ui/theme.h"

namespace korvelt::ui {

namespace {

using namespace detail;

class ButtonState : public CanvasState {
public:
    std::string kind() const override { return Button::KIND; }

    const OptionTable& table() const override {
        static const OptionTable t = {
            {"text", ""},
            {"command", Value()},
            {"fg_color", theme::ACCENT},
            {"hover_color", ""},
            {"text_color", theme::TEXT},
            {"text_color_disabled", ""},
            {"border_color", theme::FIELD_BORDER},
            {"border_width", 0},
            {"corner_radius", theme::CORNER_RADIUS},
            {"width", theme::BUTTON_WIDTH},
            {"height", theme::BUTTON_HEIGHT},
            {"font", Font()},
            {"anchor", "center"},
            {"state", "normal"},
            {"cursor", ""},
        };
        return t;
    }

    Value computed(const std::string& key) const override {
        // Reports the shade really in use while the option is left empty; redraw and text_color
        // fall back to the same helpers, so the two must stay in step.
        if (key == "hover_color" && str("hover_color").empty()) return Value(default_hover());
        if (key == "text_color_disabled" && str("text_color_disabled").empty()) return Value(dimmed_text());
        return Value();
    }

    void build() override {
        make_canvas(integer("width"), integer("height"), {"-cursor", str("cursor")});
        restyle({});
    }

    void restyle(const std::vector<std::string>& changed) override {
        follow_bg(changed);
        if (changed_any(changed, {"cursor"})) tk::call({path, "configure", "-cursor", str("cursor")});
        bool sized = changed_any(changed, {"text", "font", "width", "height", "border_width", "corner_radius", "anchor"});
        auto [tw, th] = text_.set(path, TextLook{str("text"), font("font"), text_color(), "center", 0});
        // Only these options can alter the space needed; a colour change leaves the requested size
        // alone.
        if (sized) {
            int pad = pad_x();
            // Width and height are minimums. With radius 20 and border 2 the pad is 16, so a text
            // 100 wide asks for at least 132. The 4 in the height matches the 2 pixels redraw
            // keeps free above and below.
            request_size(std::max(integer("width"), tw + 2 * pad),
                         std::max(integer("height"), th + 4 + 2 * integer("border_width")));
        }
        redraw();
    }

    void on_event(const std::string& part, Ev ev, const tk::Args& args) override {
        // took_size must come first in the chain, as it stores the new size that redraw then uses.
        if (took_size(part, ev, args) || ev == Ev::ENTER || ev == Ev::LEAVE)
            redraw();
        else if (completes_click(ev, args))
            run_command();  // may destroy this widget: nothing after it
    }

private:
    std::string default_hover() const {
        std::string f = str("fg_color");
        // A transparent button has no fill to lighten, so it takes a fainter shade of what lies
        // behind it. A black fill at 0.2 gives #333333.
        return lighten(is_transparent(f) ? bg : f, is_transparent(f) ? 0.1 : 0.2);
    }

    // Disabled text: halfway between the text colour and the face, unless one is given.
    std::string dimmed_text() const { return to_hex(mix(color_rgb(str("text_color")), color_rgb(fill()), 0.55)); }

    std::string text_color() const {
        if (!disabled()) return str("text_color");
        std::string c = str("text_color_disabled");
        return c.empty() ? dimmed_text() : c;
    }

    // Keeps the text clear of the rounded corners: radius 6 gives 7, raised to 8, and radius 20
    // gives 14, each plus the border.
    int pad_x() const { return std::max(8, integer("corner_radius") / 2 + 4) + integer("border_width"); }

    void redraw() {
        std::string face = fill();
        // A disabled button keeps its plain face under the pointer.
        if (hovered && !disabled()) {
            std::string h = str("hover_color");
            face = h.empty() ? default_hover() : h;
        }
        box_.draw(path, 0, 0, w_, h_,
                  BoxStyle::uniform(integer("corner_radius"), integer("border_width"), face, color("border_color"), bg),
                  true);
        std::string anchor = str("anchor");
        int pad = pad_x();
        auto [x, y] = anchor_point(anchor, pad, 2, w_ - pad, h_ - 2);
        text_.color(text_color());
        text_.place(x, y, anchor);
    }

    RoundBox box_;
    TextFace text_;
};

}  // namespace

Button::Button(const Widget& master, const Options& options) : Widget(make<ButtonState>(master, options)) {}

void Button::invoke() {
    auto& st = live();
    // No press or release is followed here, so the disabled test that completes_click makes has to
    // be repeated.
    if (!st.disabled()) st.run_command();
}

}  // namespace korvelt::ui
