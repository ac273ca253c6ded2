#include "ui/button.h"

#include <algorithm>

#include "tk/interp.h"
#include "ui/draw.h"
#include "ui/state.h"
#include "ui/text_face.h"
#include "ui/theme.h"

namespace korvelt::ui {

namespace {

using namespace detail;

class ButtonState : public State {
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
        if (key == "hover_color" && str("hover_color").empty()) return Value(default_hover());
        if (key == "text_color_disabled" && str("text_color_disabled").empty()) return Value(dimmed_text());
        return Value();
    }

    void build() override {
        tk::call({"canvas", path, "-width", integer("width"), "-height", integer("height"), "-highlightthickness", 0,
                  "-borderwidth", 0, "-background", bg, "-cursor", str("cursor")});
        add_part(path, Role::OUTER, "Canvas");
        restyle({});
    }

    void restyle(const std::vector<std::string>& changed) override {
        if (changed_any(changed, {"bg"})) tk::call({path, "configure", "-background", bg});
        if (changed_any(changed, {"cursor"})) tk::call({path, "configure", "-cursor", str("cursor")});
        bool sized = changed_any(changed, {"text", "font", "width", "height", "border_width", "corner_radius", "anchor"});
        auto [tw, th] = text_.set(path, TextLook{str("text"), font("font"), text_color(), "center", 0});
        if (sized) {
            int pad = pad_x();
            int need_w = std::max(integer("width"), tw + 2 * pad);
            int need_h = std::max(integer("height"), th + 4 + 2 * integer("border_width"));
            if (need_w != req_w_ || need_h != req_h_) {
                req_w_ = need_w, req_h_ = need_h;
                tk::call({path, "configure", "-width", req_w_, "-height", req_h_});
                if (!configured_) w_ = req_w_, h_ = req_h_;
            }
        }
        redraw();
    }

    void on_event(const std::string&, Ev ev, const tk::Args& args) override {
        switch (ev) {
            case Ev::CONFIGURE:
                if (args.size() >= 3) {
                    configured_ = true;
                    w_ = tk::to_int(args[1]);
                    h_ = tk::to_int(args[2]);
                    redraw();
                }
                break;
            case Ev::ENTER:
            case Ev::LEAVE:
                redraw();
                break;
            case Ev::PRESS:
                pressed_ = !disabled();
                break;
            case Ev::RELEASE: {
                bool was = pressed_;
                pressed_ = false;
                if (!was || disabled() || args.size() < 3) break;
                int x = tk::to_int(args[1]), y = tk::to_int(args[2]);
                if (x < 0 || y < 0 || x >= w_ || y >= h_) break;
                run();  // may destroy this widget: nothing after it
                break;
            }
            default:
                break;
        }
    }

    void run() {
        Value command = opt("command");  // a copy: the command may reconfigure or destroy us
        command.call();
    }

private:
    std::string default_hover() const {
        std::string f = str("fg_color");
        return lighten(is_transparent(f) ? bg : f, is_transparent(f) ? 0.1 : 0.2);
    }

    // Disabled text: halfway between the text colour and the face, unless one is given.
    std::string dimmed_text() const { return to_hex(mix(color_rgb(str("text_color")), color_rgb(fill()), 0.55)); }

    std::string text_color() const {
        if (!disabled()) return str("text_color");
        std::string c = str("text_color_disabled");
        return c.empty() ? dimmed_text() : c;
    }

    int pad_x() const { return std::max(8, integer("corner_radius") / 2 + 4) + integer("border_width"); }

    void redraw() {
        std::string face = fill();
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
    int req_w_ = 0, req_h_ = 0, w_ = 0, h_ = 0;
    bool configured_ = false;
    bool pressed_ = false;
};

}  // namespace

Button::Button(const Widget& master, const Options& options) : Widget(make<ButtonState>(master, options)) {}

void Button::invoke() {
    auto& st = static_cast<ButtonState&>(live());
    if (!st.disabled()) st.run();
}

}  // namespace korvelt::ui
