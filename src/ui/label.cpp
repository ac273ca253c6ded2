/*
 * Draws a text and an image at one anchor point on a canvas, over a rounded box when there is a
 * fill. restyle() brings the items up to date, measures them and requests a size. redraw() then
 * works with the size the canvas really has, shortening the text if asked and placing everything.
 * A new size goes straight to redraw(), since the shortening and the anchor point depend on it.
 */
#include "ui/label.h"

#include <algorithm>

#include "tk/interp.h"
#include "ui/canvas_state.h"
#include "ui/draw.h"
#include "ui/text_face.h"
#include "ui/theme.h"

namespace korvelt::ui {

namespace {

using namespace detail;

class LabelState : public CanvasState {
public:
    std::string kind() const override { return Label::KIND; }

    const OptionTable& table() const override {
        static const OptionTable t = {
            {"text", ""},           {"text_color", theme::TEXT}, {"font", Font()},       {"anchor", "center"},
            {"justify", "center"},  {"wraplength", 0},           {"width", 0},           {"height", 0},
            {"image", Value()},     {"cursor", ""},              {"fg_color", TRANSPARENT}, {"corner_radius", 0},
            {"ellipsis", false},
        };
        return t;
    }

    void build() override {
        make_canvas(1, 1, {"-cursor", str("cursor")});
        restyle({});
    }

    void restyle(const std::vector<std::string>& changed) override {
        follow_bg(changed);
        if (changed_any(changed, {"cursor"})) tk::call({path, "configure", "-cursor", str("cursor")});
        Image image = opt("image").image();
        if (changed_any(changed, {"image"})) {
            // The image item is made with the first image that is not empty and then kept; an
            // image taken away later just blanks it.
            if (image_item_.empty() && !image.empty())
                image_item_ = tk::call({path, "create", "image", 0, 0, "-image", image.name()});
            else if (!image_item_.empty())
                tk::call({path, "itemconfigure", image_item_, "-image", image.empty() ? "" : image.name()});
        }
        auto [tw, th] = text_.set(path, look(str("text")));
        // Whatever was measured for an empty text is dropped, so a label without text is sized by
        // its image and its minimums.
        if (str("text").empty()) tw = th = 0;
        int content_w = std::max(tw, image.width()), content_h = std::max(th, image.height());
        // A text 80 pixels wide asks for 80 + 2 * 1 = 82 without a fill, and for 80 + 2 * 10 = 100
        // with a fill and corner radius 10.
        request_size(std::max(integer("width"), content_w + 2 * pad_x()),
                     std::max(integer("height"), content_h + 2 * PAD_Y));
        redraw();
    }

    void on_event(const std::string& part, Ev ev, const tk::Args& args) override {
        if (took_size(part, ev, args)) redraw();
    }

private:
    static constexpr int PAD_Y = 1;

    // With a fill the content keeps clear of the rounded corners, by at least 4 pixels; without
    // one a single pixel is enough.
    int pad_x() const { return is_transparent(str("fg_color")) ? 1 : std::max(4, integer("corner_radius")); }

    TextLook look(const std::string& text) const {
        return TextLook{text, font("font"), str("text_color"), str("justify"), integer("wraplength")};
    }

    void redraw() {
        // A one-line text wider than the label keeps its start and ends in "…".
        const std::string text = str("text");
        // The cut starts from the full option text each time, so a label that grows gets its text
        // back. It happens after restyle() has measured the whole text, so the requested width is
        // not reduced by it. A width of 1 or less is skipped: the canvas is created at 1 x 1 and
        // has no useful width yet.
        if (flag("ellipsis") && w_ > 1 && integer("wraplength") == 0 && text.find('\n') == std::string::npos)
            text_.set(path, look(fit_text(text, font("font"), w_ - 2 * pad_x())));
        if (!is_transparent(str("fg_color")))
            box_.draw(path, 0, 0, w_, h_, BoxStyle::uniform(integer("corner_radius"), 0, fill(), "", bg), true);
        else
            box_.hide();
        std::string anchor = str("anchor");
        int pad = pad_x();
        // The anchor works inside the padded area: at width 100 and padding 10 it spans x 10 to
        // 90. Text and image share the point and the anchor, so with both set they overlap.
        auto [x, y] = anchor_point(anchor, pad, PAD_Y, w_ - pad, h_ - PAD_Y);
        text_.place(x, y, anchor);
        if (!image_item_.empty()) {
            tk::call({path, "coords", image_item_, x, y});
            tk::call({path, "itemconfigure", image_item_, "-anchor", anchor});
        }
    }

    RoundBox box_;
    TextFace text_;
    std::string image_item_;
};

}  // namespace

Label::Label(const Widget& master, const Options& options) : Widget(make<LabelState>(master, options)) {}

}  // namespace korvelt::ui
