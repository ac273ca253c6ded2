/*
 * Draws a progress bar as two rounded boxes on one canvas: the track over its full size and the
 * filled part from the left. Option changes, new canvas sizes and set() end in redraw(), which
 * works out the picture again from the options, the stored fraction and the current w_ and h_. The
 * public class only forwards to the state behind its handle.
 */
#include "ui/progress_bar.h"

#include <algorithm>
#include <cmath>

#include "tk/interp.h"
#include "ui/canvas_state.h"
#include "ui/draw.h"
#include "ui/theme.h"

namespace korvelt::ui {

namespace {

using namespace detail;

class ProgressState : public CanvasState {
public:
    std::string kind() const override { return ProgressBar::KIND; }

    const OptionTable& table() const override {
        static const OptionTable t = {
            {"width", 200},
            {"height", 8},
            {"fg_color", theme::CONTROL},
            {"progress_color", theme::ACCENT},
            {"border_color", theme::FIELD_BORDER},
            {"border_width", 0},
            {"corner_radius", 5},
        };
        return t;
    }

    void build() override {
        make_canvas(integer("width"), integer("height"));
        track_.draw(path, 0, 0, 1, 1, BoxStyle());
        bar_.draw(path, 0, 0, 1, 1, BoxStyle());
        restyle({});
    }

    void restyle(const std::vector<std::string>& changed) override {
        follow_bg(changed);
        if (changed_any(changed, {"width", "height"})) request_size(integer("width"), integer("height"));
        redraw();
    }

    void on_event(const std::string& part, Ev ev, const tk::Args& args) override {
        if (took_size(part, ev, args)) redraw();
    }

    void set(double f) {
        fraction_ = f;
        redraw();
    }
    double fraction() const { return fraction_; }

private:
    void redraw() {
        int bw = integer("border_width"), r = integer("corner_radius");
        track_.draw(path, 0, 0, w_, h_, BoxStyle::uniform(r, bw, fill(), color("border_color"), bg));
        // NaN is tested first because std::clamp would let it through and rounding it to an
        // integer has no defined result. Only the drawing is limited: after set(1.5) the bar is
        // full and get() still returns 1.5.
        double f = std::isnan(fraction_) ? 0 : std::clamp(fraction_, 0.0, 1.0);
        int inner = std::max(0, w_ - 2 * bw);
        // The fraction applies to the width between the borders: at width 200, border 2 and 0.25,
        // inner is 196 and x1 is 2 + 49 = 51.
        int x1 = bw + static_cast<int>(std::lround(inner * f));
        if (x1 <= bw) {
            bar_.hide();
            return;
        }
        // The bar's corners are composed over what the track shows behind them: its edge at
        // the track's rounded ends, its fill in between. Opaque corners draw without reading
        // the screen back, which a see-through corner costs on every repaint.
        const int bar_r = std::max(r - bw, 0);
        const std::string edge = bw > 0 ? color("border_color") : bg;
        BoxStyle look = BoxStyle::uniform(bar_r, 0, str("progress_color"), "", edge);
        // With no border and radius 5 in a 200 pixel bar, this holds while x1 is below 195, short
        // of the track's rounded end.
        if (x1 < w_ - bw - bar_r) look.outside[1] = look.outside[2] = fill();
        bar_.draw(path, bw, bw, x1, h_ - bw, look);
    }

    RoundBox track_, bar_;
    double fraction_ = 0;
};

}  // namespace

ProgressBar::ProgressBar(const Widget& master, const Options& options) : Widget(make<ProgressState>(master, options)) {}

void ProgressBar::set(double fraction) { static_cast<ProgressState&>(live()).set(fraction); }
double ProgressBar::get() const { return static_cast<ProgressState&>(live()).fraction(); }

}  // namespace korvelt::ui
