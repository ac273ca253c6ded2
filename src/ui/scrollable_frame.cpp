/*
 * Scrolls its content by sliding an inner frame up behind a shorter clipping frame, next to a
 * scroll bar and under an optional header. Children belong in the inner frame, whose path
 * content() returns. The wheel, the bar and yview_moveto() meet in scroll_to(), which limits the
 * offset, places the inner frame and reports the visible range to the bar. The sizes it relies on
 * come from CONFIGURE events, and a new view or content height runs it again so that the offset
 * still fits.
 */
#include "ui/scrollable_frame.h"

#include <algorithm>
#include <cstdlib>

#include "tk/interp.h"
#include "ui/draw.h"
#include "ui/scroll_bar.h"
#include "ui/state.h"
#include "ui/text_face.h"
#include "ui/theme.h"

namespace korvelt::ui {

namespace {

using namespace detail;

constexpr int WHEEL_PIXELS = 40;

class ScrollState : public State {
public:
    std::string kind() const override { return ScrollableFrame::KIND; }

    const OptionTable& table() const override {
        static const OptionTable t = {
            {"fg_color", theme::SURFACE},
            {"border_color", theme::FIELD_BORDER},
            {"border_width", 0},
            {"corner_radius", theme::CORNER_RADIUS},
            {"width", 200},
            {"height", 200},
            {"label_text", ""},
            {"label_fg_color", TRANSPARENT},
            {"label_text_color", theme::TEXT},
            {"label_font", Font(Font::DEFAULT_SIZE, "bold")},
            {"scrollbar_button_color", theme::SCROLLBAR},
            {"scrollbar_button_hover_color", theme::SCROLLBAR_HOVER},
        };
        return t;
    }

    std::string content() const override { return inner_; }

    void build() override {
        tk::call({"frame", path, "-highlightthickness", 0, "-borderwidth", 0});
        add_part(path, Role::OUTER, "Frame");
        back_ = path + ".kv_bg";
        // Tk stacks a new window above its older siblings, so this backdrop has to be created
        // before the header, view and bar or it would cover them.
        tk::call({"canvas", back_, "-highlightthickness", 0, "-borderwidth", 0, "-width", 0, "-height", 0});
        add_part(back_, Role::PART, "Canvas");
        // Placed windows do not affect their master's requested size, so the backdrop can fill the
        // frame while the grid below decides how large it wants to be.
        tk::call({"place", back_, "-x", 0, "-y", 0, "-relwidth", 1, "-relheight", 1});
        header_ = path + ".kv_head";
        tk::call({"canvas", header_, "-highlightthickness", 0, "-borderwidth", 0, "-height", 1, "-width", 1});
        add_part(header_, Role::PART, "Canvas");
        // The inner frame is placed in a clipping frame and moved up to scroll: place
        // follows its requested height at once, wherever the view is.
        view_ = path + ".kv_view";
        tk::call({"frame", view_, "-highlightthickness", 0, "-borderwidth", 0});
        add_part(view_, Role::PART, "Frame");
        inner_ = view_ + ".kv_in";
        tk::call({"frame", inner_, "-highlightthickness", 0, "-borderwidth", 0});
        add_part(inner_, Role::CONTENT, "Frame");
        // Only the width is tied to the view. The height stays free, so CONFIGURE reports the full
        // content height, which scroll_to() needs.
        tk::call({"place", inner_, "-x", 0, "-y", 0, "-relwidth", 1});
        // The callbacks capture this, which holds because bar_ is a member and ends with the
        // state. A page is one view height: from offset 100 in a 300 pixel view, one page down
        // asks for 400.
        bar_.build(
            *this, path + ".kv_bar", [this](double f) { moveto(f); },
            [this](int pages) { scroll_to(offset_ + pages * view_h_); });
        // Spare space goes to the view's cell alone; the header row and the bar column keep the
        // size they request.
        tk::call({"grid", "columnconfigure", path, 0, "-weight", 1});
        tk::call({"grid", "rowconfigure", path, 1, "-weight", 1});
        tk::call({"grid", view_, "-row", 1, "-column", 0, "-sticky", "nsew"});
        tk::call({"grid", bar_.canvas(), "-row", 1, "-column", 1, "-sticky", "ns"});
        restyle({});
    }

    void restyle(const std::vector<std::string>& changed) override {
        std::string f = fill();
        int bw = integer("border_width"), r = integer("corner_radius");
        // Moves the square-cornered content in from the rounded outline so that it does not cover
        // the curve: border 2 and radius 10 give 2 + 3 = 5.
        int pad = bw + r / 3;
        tk::call({path, "configure", "-background", f});
        tk::call({back_, "configure", "-background", f});
        tk::call({view_, "configure", "-background", f, "-width", integer("width"), "-height", integer("height")});
        tk::call({inner_, "configure", "-background", f});
        // The pairs are left and right, then top and bottom. With a label the top padding is 0,
        // because the header above brings its own.
        tk::call({"grid", "configure", view_, "-padx", tk::Word(std::to_string(pad) + " 0"), "-pady",
                  tk::Word(std::to_string(str("label_text").empty() ? pad : 0) + " " + std::to_string(pad))});
        tk::call({"grid", "configure", bar_.canvas(), "-padx", tk::Word("2 " + std::to_string(pad)), "-pady", pad});
        bar_.style(f, str("scrollbar_button_color"), str("scrollbar_button_hover_color"));
        draw_back();
        style_header(pad);
        // build() passes an empty list, and at that point there are no children to recolour.
        if (!changed.empty() && changed_any(changed, {"fg_color", "bg"})) propagate_fill();
    }

    void on_event(const std::string& part, Ev ev, const tk::Args& args) override {
        // The bar's canvas gets its events whole, mouse events included; from the other windows
        // only size changes matter here.
        if (part == bar_.canvas()) {
            bar_.on_event(ev, args);
            return;
        }
        if (ev != Ev::CONFIGURE || args.size() < 3) return;
        int w = std::atoi(args[1].c_str()), h = std::atoi(args[2].c_str());
        if (part == back_) {
            back_w_ = w, back_h_ = h;
            draw_back();
        } else if (part == view_) {
            view_h_ = h;
            // Passing the same offset again lets the new limit take effect. With 1000 pixels of
            // content at offset 700, a view growing from 300 to 400 pulls the offset back to 600.
            scroll_to(offset_);
        } else if (part == inner_) {
            inner_h_ = h;
            scroll_to(offset_);
        } else if (part == header_) {
            header_w_ = w;
            place_header_text();
        }
    }

    bool on_wheel(int steps) override {
        scroll_to(offset_ + steps * WHEEL_PIXELS);
        return true;  // the wheel stops here, also when there is nothing to scroll
    }

    std::pair<double, double> yview() const {
        // Until the content has a height the whole range counts as visible, which avoids a
        // division by zero and makes the bar hide its thumb.
        if (inner_h_ <= 0) return {0, 1};
        return {static_cast<double>(offset_) / inner_h_, std::min(1.0, static_cast<double>(offset_ + view_h_) / inner_h_)};
    }

    // The fraction is of the full content height, as the bar reports it, not of the scrollable
    // distance. With 1000 pixels of content in a 300 pixel view, 0.5 gives offset 500, while 1.0
    // asks for 1000 and is held at 700.
    void moveto(double f) { scroll_to(static_cast<int>(std::clamp(f, 0.0, 1.0) * inner_h_)); }

private:
    void scroll_to(int offset) {
        int most = std::max(0, inner_h_ - view_h_);
        int now = std::clamp(offset, 0, most);
        // Tk is called only when the position really changes, since resizes often come here with
        // an offset that still fits.
        if (now != offset_ || placed_ != now) {
            offset_ = now;
            tk::call({"place", "configure", inner_, "-y", -offset_});
            placed_ = now;
        }
        // Runs even when the offset stayed the same, because a new content or view height changes
        // the thumb's length.
        auto [first, last] = yview();
        bar_.set(first, last);
    }

    void draw_back() {
        back_box_.draw(back_, 0, 0, std::max(back_w_, 1), std::max(back_h_, 1),
                       BoxStyle::uniform(integer("corner_radius"), integer("border_width"), fill(),
                                         color("border_color"), bg),
                       true);
    }

    void style_header(int pad) {
        std::string text = str("label_text");
        if (text.empty()) {
            // The canvas is taken out of the grid but not destroyed, so a label set later can
            // bring it back; the empty row then takes no height.
            tk::call({"grid", "remove", header_});
            return;
        }
        std::string lf = str("label_fg_color");
        // A Tk canvas needs a real background colour, so a transparent label takes the frame's
        // fill.
        std::string back = is_transparent(lf) ? fill() : lf;
        tk::call({header_, "configure", "-background", back});
        auto [tw, th] = header_text_.set(header_, TextLook{text, font("label_font"), str("label_text_color"), "center", 0});
        (void)tw;
        // The text is centred, so the extra 6 pixels leave 3 above and 3 below: a 20 pixel text
        // gets a 26 pixel header.
        tk::call({header_, "configure", "-height", th + 6});
        tk::call({"grid", header_, "-row", 0, "-column", 0, "-columnspan", 2, "-sticky", "ew", "-padx", pad, "-pady",
                  tk::Word(std::to_string(pad) + " 2")});
        place_header_text();
    }

    void place_header_text() {
        // A size event can arrive while no label has been set, and then there is no canvas item to
        // move.
        if (header_text_.item().empty()) return;
        // Reads the height just configured rather than one from an event, since Tk resizes the
        // window later and the text would be centred for the old height until then.
        int h = tk::to_int(tk::call({header_, "cget", "-height"}));
        header_text_.place(std::max(header_w_, 1) / 2, h / 2, "center");
    }

    std::string back_, header_, view_, inner_;
    ScrollBar bar_;
    RoundBox back_box_;
    TextFace header_text_;
    int back_w_ = 1, back_h_ = 1, view_h_ = 1, inner_h_ = 0, header_w_ = 1;
    int offset_ = 0, placed_ = 0;
};

}  // namespace

ScrollableFrame::ScrollableFrame(const Widget& master, const Options& options)
    : Widget(make<ScrollState>(master, options)) {}

std::pair<double, double> ScrollableFrame::yview() const { return static_cast<ScrollState&>(live()).yview(); }
void ScrollableFrame::yview_moveto(double fraction) { static_cast<ScrollState&>(live()).moveto(fraction); }

}  // namespace korvelt::ui
