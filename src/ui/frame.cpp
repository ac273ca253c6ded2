/*
 * Builds a frame from a Tk frame and, once a corner radius or a border is asked for, a canvas
 * placed behind its children. build() makes the Tk frame, paint() sets the colours and shows or
 * hides the canvas, and draw_box() draws the rounded box at the size the canvas last reported. A
 * restyle goes through paint() again and hands a changed fill on through propagate_fill().
 */
#include "ui/frame.h"

#include "tk/interp.h"
#include "ui/draw.h"
#include "ui/state.h"
#include "ui/theme.h"

namespace korvelt::ui {

namespace {

using namespace detail;

class FrameState : public State {
public:
    std::string kind() const override { return Frame::KIND; }

    const OptionTable& table() const override {
        static const OptionTable t = {
            {"fg_color", theme::SURFACE},   {"border_color", theme::FIELD_BORDER},
            {"border_width", 0},            {"corner_radius", theme::CORNER_RADIUS},
            {"width", 200},                 {"height", 200},
        };
        return t;
    }

    void build() override {
        tk::call({"frame", path, "-width", integer("width"), "-height", integer("height"), "-background", fill(),
                  "-highlightthickness", 0, "-borderwidth", 0});
        add_part(path, Role::OUTER, "Frame");
        paint();
    }

    void restyle(const std::vector<std::string>& changed) override {
        if (changed_any(changed, {"width", "height"}))
            tk::call({path, "configure", "-width", integer("width"), "-height", integer("height")});
        // paint() overwrites painted_fill_, so the old value is kept here to compare with. A
        // change of border colour alone leaves the fill equal and propagate_fill() is not called.
        std::string before = painted_fill_;
        paint();
        if (painted_fill_ != before) propagate_fill();
    }

    std::vector<std::string> bind_targets(const std::string& event) const override {
        // Clicks on the frame land on its background canvas.
        if (!canvas_.empty() && event.find("Button") != std::string::npos) return {path, canvas_};
        return {path};
    }

    void on_event(const std::string& part, Ev ev, const tk::Args& args) override {
        // args[1] and args[2] hold the canvas's new width and height; the box has to be redrawn
        // because its shape depends on both.
        if (part == canvas_ && ev == Ev::CONFIGURE && args.size() >= 3) {
            w_ = tk::to_int(args[1]);
            h_ = tk::to_int(args[2]);
            draw_box();
        }
    }

private:
    void paint() {
        painted_fill_ = fill();
        bool rounded = integer("corner_radius") > 0 || integer("border_width") > 0;
        tk::call({path, "configure", "-background", painted_fill_});
        // The canvas is made at the first need, so a frame that has kept radius 0 and border 0 has
        // none.
        if (rounded && canvas_.empty()) {
            canvas_ = path + ".kv_bg";
            tk::call({"canvas", canvas_, "-highlightthickness", 0, "-borderwidth", 0, "-background", painted_fill_,
                      "-width", 0, "-height", 0});
            add_part(canvas_, Role::PART, "Canvas");
            tk::call({"place", canvas_, "-x", 0, "-y", 0, "-relwidth", 1, "-relheight", 1});
            // The frame's children are siblings of this canvas. One made by a later restyle would
            // stack above the children already there and cover them if it were not lowered.
            tk::call({"lower", canvas_});
            // No size event has come from the new canvas yet, so the first box is drawn at the
            // option sizes, 200 x 200 by default.
            w_ = integer("width");
            h_ = integer("height");
        }
        if (!canvas_.empty()) {
            tk::call({canvas_, "configure", "-background", painted_fill_});
            if (rounded) {
                tk::call({"place", canvas_, "-x", 0, "-y", 0, "-relwidth", 1, "-relheight", 1});
                draw_box();
            } else {
                // The canvas is unmapped but not destroyed: canvas_ keeps its path, and a later
                // radius or border places it again.
                tk::call({"place", "forget", canvas_});
            }
        }
    }

    void draw_box() {
        if (canvas_.empty()) return;
        box_.draw(canvas_, 0, 0, w_, h_,
                  BoxStyle::uniform(integer("corner_radius"), integer("border_width"), fill(), color("border_color"), bg),
                  true);
    }

    std::string canvas_;
    RoundBox box_;
    int w_ = 0, h_ = 0;
    std::string painted_fill_;
};

}  // namespace

Frame::Frame(const Widget& master, const Options& options) : Widget(make<FrameState>(master, options)) {}

}  // namespace korvelt::ui
