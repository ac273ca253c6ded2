// Repainting in place gives the canvas a fresh paint would.

#include <gtest/gtest.h>

#include "editor/canvas_painter.h"
#include "support/tk_fixture.h"
#include "tk/interp.h"

using namespace korvelt;
using namespace korvelt::editor;

namespace {

// Gives each test real Tk canvases and a way to compare them as text. One canvas is repainted by a
// painter that has a history, the other by one that has not seen the earlier picture.
class Painter : public korvelt::testing::TkTest {
protected:
    std::string canvas_at(const std::string& name) {
        const std::string c = top + "." + name;
        tk::call({"canvas", c, "-width", 200, "-height", 100});
        return c;
    }
    // Every item's type, coordinates and the options the pictures use, in stacking order.
    static std::vector<std::string> picture(const std::string& c) {
        std::vector<std::string> out;
        for (const std::string& id : tk::split_list(tk::call({c, "find", "all"}))) {
            // The id serves only for lookups and stays out of the text: Tk numbers items per
            // canvas, and a repaint may create new ones, so equal pictures can have different ids.
            std::string line = tk::call({c, "type", id}) + " " + tk::call({c, "coords", id});
            for (const char* o : {"-fill", "-outline", "-text", "-dash", "-font"}) {
                std::string v;
                try {
                    v = tk::call({c, "itemcget", id, o});
                } catch (const tk::TclError&) {
                    v = "(none)";  // the item kind has no such option
                }
                line += std::string(" ") + o + "=" + v;
            }
            out.push_back(line);
        }
        return out;
    }
    static CanvasItem item(CanvasItem::Kind kind, std::vector<double> coords,
                           std::vector<std::pair<const char*, std::string>> options, std::optional<FontSpec> font = {}) {
        CanvasItem i;
        i.kind = kind;
        i.coords = std::move(coords);
        i.options = std::move(options);
        i.font = font;
        return i;
    }
};

TEST_F(Painter, InPlaceChangesMatchAFreshPaint) {
    using K = CanvasItem::Kind;
    const std::vector<CanvasItem> first = {
        item(K::Rectangle, {10, 10, 50, 50}, {{"-fill", "#ff0000"}, {"-outline", ""}}),
        item(K::Line, {100, 0, 100, 90}, {{"-fill", "#ffdd00"}, {"-width", "2"}}),
        item(K::Text, {100, 60}, {{"-text", "12:00"}, {"-fill", "#ffdd00"}}, FontSpec{12, true}),
    };
    // Item count, kinds and option names stay the same and only values change, which is what lets
    // the painter update the existing items.
    std::vector<CanvasItem> second = first;
    second[1].coords = {140, 0, 140, 90};
    second[2].coords = {140, 60};
    second[2].options[0].second = "13:40";
    second[0].options[0].second = "#00ff00";
    second[2].font = FontSpec{9, false};

    const std::string a = canvas_at("a"), b = canvas_at("b");
    CanvasPainter in_place(a), fresh(b);
    in_place.paint(first);
    // Items are listed from bottom to top, so index 1 is the line.
    const std::string line_id = tk::split_list(tk::call({a, "find", "all"}))[1];
    in_place.paint(second);
    fresh.paint(second);
    EXPECT_EQ(picture(a), picture(b));
    EXPECT_EQ(tk::split_list(tk::call({a, "find", "all"}))[1], line_id);  // moved, not made anew

    // A picture of another shape (one item more, or another option) is painted afresh.
    std::vector<CanvasItem> third = second;
    third.push_back(item(K::Polygon, {0, 0, 12, 0, 6, 12}, {{"-fill", "#aaaacc"}, {"-outline", ""}}));
    // Swapping "-width" for "-dash" changes the set of options. An in-place update that sets only
    // the new ones would leave the old width on the line.
    third[1].options = {{"-fill", "#ffdd00"}, {"-dash", "3 3"}};
    in_place.paint(third);
    fresh.paint(third);
    EXPECT_EQ(picture(a), picture(b));
    // Three items plus the polygon make 4. Painting over the old picture without clearing it would
    // leave 7.
    EXPECT_EQ(tk::split_list(tk::call({a, "find", "all"})).size(), 4u);
}

TEST_F(Painter, AFailedPaintIsRepaintedWholeNextTime) {
    using K = CanvasItem::Kind;
    const std::vector<CanvasItem> good = {item(K::Rectangle, {0, 0, 10, 10}, {{"-fill", "#112233"}})};
    std::vector<CanvasItem> bad = good;
    // Tk itself rejects the colour, so the error comes out of the middle of a paint.
    bad[0].options[0].second = "not a colour";
    const std::string a = canvas_at("a"), b = canvas_at("b");
    CanvasPainter painter(a), fresh(b);
    painter.paint(good);
    EXPECT_THROW(painter.paint(bad), tk::TclError);
    // This is the picture painted before the failure. A painter that still took it for the current
    // one could skip the work and keep whatever the failed paint left on the canvas.
    painter.paint(good);
    fresh.paint(good);
    EXPECT_EQ(picture(a), picture(b));
}

}  // namespace
