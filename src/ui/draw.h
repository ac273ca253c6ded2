#pragma once
// Drawing on a kit canvas: rounded boxes with borders, and the cached anti-aliased
// pictures (corners, indicators) they are made of. A box is one polygon for the body
// (two with a border) plus four corner pictures composed over what shows behind each
// corner, so edges are smooth although the canvas draws polygons without smoothing.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/raster.h"

namespace korvelt::ui::detail {

// A Tk photo made once per look and shared by every widget showing it.
struct Sprite {
    std::string name;
    int width = 0;
    int height = 0;
    ~Sprite();
};
using SpritePtr = std::shared_ptr<const Sprite>;

// The sprite for `key`, painted by `paint` when not cached.
SpritePtr sprite(const std::string& key, const std::function<raster::Pixels()>& paint);

struct BoxStyle {
    int radius[4] = {0, 0, 0, 0};  // nw, ne, se, sw
    int border = 0;
    std::string fill;
    std::string border_color;
    std::string outside[4];  // what shows behind each corner; "" lets the canvas show through

    static BoxStyle uniform(int radius, int border, const std::string& fill, const std::string& border_color,
                            const std::string& outside);
};

class RoundBox {
public:
    RoundBox() = default;
    // Draws (creating the items on first use) in [x0, x1) x [y0, y1) of `canvas`. New items
    // go to the bottom of the canvas when `lowest`, else on top.
    void draw(const std::string& canvas, int x0, int y0, int x1, int y1, const BoxStyle& style, bool lowest = false);
    void hide();
    bool created() const { return !tag_.empty(); }

private:
    std::string canvas_;
    std::string tag_;
    std::string body_, inner_;
    std::string corner_items_[4];
    SpritePtr corners_[4];
    std::string last_;  // geometry and style of the last draw
    bool hidden_ = false;
    // What the items show now.
    std::vector<int> outer_coords_, inner_coords_;
    std::string outer_color_, inner_fill_;
    bool inner_shown_ = false;
    std::pair<int, int> corner_xy_[4];
};

// One corner (0 nw, 1 ne, 2 se, 3 sw) of a rounded box, composed over `outside` ("" for
// see-through).
raster::Pixels paint_corner(int quadrant, int radius, int border, const std::string& fill,
                            const std::string& border_color, const std::string& outside);

}  // namespace korvelt::ui::detail

namespace korvelt::ui::detail {

// Keeps a colour allocated in Tk for the rest of the run and returns it. Tk frees a
// colour when its last user lets go and asks the X server again on next use; hover
// and restyle handlers switch colours all the time, so the kit's colours stay put.
const std::string& pinned(const std::string& color);

// Where text anchored at `anchor` ("center", "w", "ne", ...) sits in [x0, x1) x [y0, y1).
std::pair<int, int> anchor_point(const std::string& anchor, int x0, int y0, int x1, int y1);

// Width and height of a canvas item's bounding box (0, 0 for none).
std::pair<int, int> item_size(const std::string& canvas, const std::string& item);

}  // namespace korvelt::ui::detail
