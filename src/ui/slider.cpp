/*
 * Draws a horizontal slider on a canvas and turns pointer positions into values. Pointer events,
 * set() and range changes pass through snap_to_step() into value_, and redraw() then derives the
 * whole picture from value_, the canvas size and the options. value_ must therefore be up to date
 * before redraw() runs. Only press and drag handling runs the caller's command; set() and option
 * changes stay silent.
 */
#include "ui/slider.h"

#include <algorithm>
#include <cmath>

#include "tk/interp.h"
#include "ui/canvas_state.h"
#include "ui/draw.h"
#include "ui/theme.h"

namespace korvelt::ui {

double snap_to_step(double value, double from, double to, int steps) {
    double lo = std::min(from, to), hi = std::max(from, to);
    double v = std::clamp(value, lo, hi);
    // An empty range has no fraction to compute, so it returns here before the division by to -
    // from.
    if (steps <= 0 || from == to) return v;
    // The fraction is measured from `from`, so reversed ranges work too: from 10 to 0 with 4
    // steps, the value 6 gives 0.4 * 4 = 1.6, k = 2 and a result of 10 - 5 = 5.
    double k = std::nearbyint((v - from) / (to - from) * steps);
    return from + k * (to - from) / steps;
}

namespace {

using namespace detail;

raster::Pixels paint_knob(int radius, const std::string& color) {
    double r = radius;
    return raster::paint(2 * radius, 2 * radius, std::nullopt, {{raster::Shape::disc(r, r, r), color_rgb(color)}});
}

class SliderState : public CanvasState {
public:
    std::string kind() const override { return Slider::KIND; }

    const OptionTable& table() const override {
        static const OptionTable t = {
            {"from", 0.0},
            {"to", 1.0},
            {"number_of_steps", 0},
            {"width", 200},
            {"height", 16},
            {"fg_color", theme::CONTROL},
            {"progress_color", theme::ACCENT},
            {"button_color", theme::TEXT},
            {"button_hover_color", "#FFFFFF"},
            {"command", Value()},
            {"state", "normal"},
        };
        return t;
    }

    void build() override {
        value_ = (num("from") + num("to")) / 2;
        // The start value is the midpoint moved to a step: 0 to 1 in 5 steps gives 2.5, which ties
        // to step 2, so the slider starts at 0.4.
        value_ = snap_to_step(value_, num("from"), num("to"), integer("number_of_steps"));
        make_canvas(integer("width"), integer("height"));
        track_.draw(path, 0, 0, 1, 1, BoxStyle());
        bar_.draw(path, 0, 0, 1, 1, BoxStyle());
        // Canvas items stack in creation order, so creating the knob after both boxes are drawn
        // keeps it above them.
        knob_item_ = tk::call({path, "create", "image", 0, 0, "-anchor", "nw"});
        restyle({});
    }

    void restyle(const std::vector<std::string>& changed) override {
        follow_bg(changed);
        if (changed_any(changed, {"width", "height"})) request_size(integer("width"), integer("height"));
        // A new range may exclude the current value: 80 becomes 50 when `to` drops from 100 to 50.
        if (changed_any(changed, {"from", "to", "number_of_steps"}))
            value_ = snap_to_step(value_, num("from"), num("to"), integer("number_of_steps"));
        redraw();
    }

    void on_event(const std::string& part, Ev ev, const tk::Args& args) override {
        if (took_size(part, ev, args) || ev == Ev::ENTER || ev == Ev::LEAVE) {
            redraw();
        } else if (ev == Ev::PRESS) {
            // A press on a disabled slider starts no drag, so later motion is ignored even if the
            // slider is enabled meanwhile.
            dragging_ = !disabled();
            if (dragging_ && args.size() >= 2) move_to(tk::to_int(args[1]), true);
        } else if (ev == Ev::MOTION) {
            if (dragging_ && !disabled() && args.size() >= 2) move_to(tk::to_int(args[1]), false);
        } else if (ev == Ev::RELEASE) {
            dragging_ = false;
        }
    }

    void set(double v) {
        value_ = snap_to_step(v, num("from"), num("to"), integer("number_of_steps"));
        redraw();
    }
    double value() const { return value_; }

private:
    int knob_radius() const { return std::max(4, h_ / 2 - 1); }

    void move_to(int x, bool pressed) {
        int r = knob_radius();
        double span = std::max(1, w_ - 2 * r);
        // The knob's centre travels from r to w_ - r. With w_ = 200 and r = 7 the span is 186, so
        // x = 100 gives 93 / 186 = 0.5.
        double t = std::clamp((x - r) / span, 0.0, 1.0);
        double from = num("from"), to = num("to");
        double v = snap_to_step(from + t * (to - from), from, to, integer("number_of_steps"));
        // Dragging within one step is silent, while a press runs the command even when the value
        // stays the same.
        if (v == value_ && !pressed) return;
        value_ = v;
        redraw();
        run_command(v);
    }

    void redraw() {
        int r = knob_radius();
        double from = num("from"), to = num("to");
        double t = to == from ? 0 : std::clamp((value_ - from) / (to - from), 0.0, 1.0);
        // The inverse of the mapping in move_to(): t = 0.25 with w_ = 200 and r = 7 gives 7 +
        // lround(46.5) = 54.
        int kx = r + static_cast<int>(std::lround(t * std::max(0, w_ - 2 * r)));
        int th = std::max(4, h_ / 3), y0 = (h_ - th) / 2;
        bool off = disabled();
        auto dim = [&](const std::string& c) { return off ? to_hex(mix(color_rgb(c), color_rgb(bg), 0.5)) : c; };
        std::string track = dim(str("fg_color")), progress = dim(str("progress_color"));
        track_.draw(path, 0, y0, w_, y0 + th, BoxStyle::uniform(th / 2, 0, track, "", bg));
        bar_.draw(path, 0, y0, kx, y0 + th, BoxStyle::uniform(th / 2, 0, progress, "", ""));
        std::string knob = dim(hovered && !off ? str("button_hover_color") : str("button_color"));
        // The key has to name everything paint_knob() depends on, here radius and final colour, or
        // different knobs would share a picture.
        auto pic = sprite("knob|" + std::to_string(r) + "|" + knob, [&] { return paint_knob(r, knob); });
        tk::call({path, "itemconfigure", knob_item_, "-image", pic->name});
        tk::call({path, "coords", knob_item_, kx - r, h_ / 2 - r});
        knob_ = pic;
    }

    RoundBox track_, bar_;
    std::string knob_item_;
    SpritePtr knob_;
    double value_ = 0;
    bool dragging_ = false;
};

}  // namespace

Slider::Slider(const Widget& master, const Options& options) : Widget(make<SliderState>(master, options)) {}

void Slider::set(double value) { static_cast<SliderState&>(live()).set(value); }
double Slider::get() const { return static_cast<SliderState&>(live()).value(); }

}  // namespace korvelt::ui
