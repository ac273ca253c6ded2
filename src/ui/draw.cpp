/*
 * Paints rounded boxes on a Tk canvas and keeps the pictures they need. A draw clamps the style to
 * the box, fetches corner pictures from a cache keyed by look, then creates the canvas items or
 * sends Tk the differences from the previous draw. Boxes hold their sprites by shared pointer, and
 * the cache holds weak ones plus a bounded queue, so a photo goes away once neither needs it. The
 * helpers at the end pin colours and work out text positions and item sizes.
 */
#include "ui/draw.h"

#include <tk.h>

#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "tk/interp.h"
#include "ui/photo.h"

namespace korvelt::ui::detail {

Sprite::~Sprite() { photo::remove(name); }

namespace {

// by_key does not keep a sprite alive; recent and the boxes do. An entry whose sprite has died
// stays in the map until it is repainted or swept out.
struct SpriteCache {
    std::unordered_map<std::string, std::weak_ptr<const Sprite>> by_key;
    // Recently painted sprites stay alive a while, so hover looks are painted once.
    std::deque<SpritePtr> recent;
};

SpriteCache& cache() {
    static auto* c = new SpriteCache();  // leaked: photos must not be freed after Tcl's exit
    return *c;
}

constexpr size_t KEEP_RECENT = 1024;

std::optional<Rgb> outside_rgb(const std::string& outside) {
    if (outside.empty()) return std::nullopt;
    return color_rgb(outside);
}

}  // namespace

// The key must name everything that changes the picture, since a hit returns the old sprite
// without calling paint. If paint throws, the cache is left as it was.
SpritePtr sprite(const std::string& key, const std::function<raster::Pixels()>& paint) {
    SpriteCache& c = cache();
    auto it = c.by_key.find(key);
    if (it != c.by_key.end())
        if (auto s = it->second.lock()) return s;
    raster::Pixels pixels = paint();
    auto s = std::make_shared<Sprite>();
    s->name = photo::create(pixels);
    s->width = pixels.width;
    s->height = pixels.height;
    c.by_key[key] = s;
    c.recent.push_front(s);
    // The queue is in order of painting, and a cache hit does not move a sprite forward. Dropping
    // the last reference here deletes the Tk photo.
    if (c.recent.size() > KEEP_RECENT) c.recent.pop_back();
    // Dead keys are swept only once the map passes 4096 entries, so most calls skip the full walk.
    if (c.by_key.size() > 4 * KEEP_RECENT) {
        for (auto i = c.by_key.begin(); i != c.by_key.end();) i = i->second.expired() ? c.by_key.erase(i) : std::next(i);
    }
    return s;
}

BoxStyle BoxStyle::uniform(int radius, int border, const std::string& fill, const std::string& border_color,
                           const std::string& outside) {
    BoxStyle s;
    for (int q = 0; q < 4; ++q) s.radius[q] = radius, s.outside[q] = outside;
    s.border = border;
    s.fill = fill;
    s.border_color = border_color;
    return s;
}

// Paints the north-west corner and mirrors it for the others, so all four match exactly. With
// radius 8 and quadrant 1, output column 0 reads column 7 of the painted corner, and rows stay as
// they are.
raster::Pixels paint_corner(int quadrant, int radius, int border, const std::string& fill,
                            const std::string& border_color, const std::string& outside) {
    // Larger than twice the radius, so the box's other corners and far edges stay outside the
    // radius by radius picture.
    double big = 2.0 * radius + 2.0 * border + 4;
    auto layers = raster::bordered_box(0, 0, big, big, radius, border, color_rgb(fill),
                                       border > 0 ? color_rgb(border_color) : Rgb{});
    raster::Pixels nw = raster::paint(radius, radius, outside_rgb(outside), layers);
    if (quadrant == 0) return nw;
    raster::Pixels out(radius, radius);
    bool flip_x = quadrant == 1 || quadrant == 2, flip_y = quadrant == 2 || quadrant == 3;
    for (int j = 0; j < radius; ++j)
        for (int i = 0; i < radius; ++i) {
            const auto* p = nw.at(flip_x ? radius - 1 - i : i, flip_y ? radius - 1 - j : j);
            auto* q = out.at(i, j);
            for (int c = 0; c < 4; ++c) q[c] = p[c];
        }
    return out;
}

namespace {

unsigned long g_boxes = 0;

// The eight points of a box with corners cut at the given radii (the corner pictures
// cover the cuts).
std::vector<int> octagon(int x0, int y0, int x1, int y1, const int r[4]) {
    // Clockwise from the top edge: a 100 by 30 box at 0,0 with radius 8 starts 8,0, 92,0, 100,8. A
    // radius of 0 makes two points coincide, which leaves a square corner.
    return {x0 + r[0], y0, x1 - r[1], y0, x1, y0 + r[1], x1, y1 - r[2],
            x1 - r[2], y1, x0 + r[3], y1, x0, y1 - r[3], x0, y0 + r[0]};
}

}  // namespace

void RoundBox::draw(const std::string& canvas, int x0, int y0, int x1, int y1, const BoxStyle& style, bool lowest) {
    int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) {
        hide();
        return;
    }
    int r[4];
    // A corner may take at most half of either side, so opposite corners never overlap: radius 8
    // in a 20 by 10 box becomes 5.
    for (int q = 0; q < 4; ++q) r[q] = std::max(0, std::min({style.radius[q], w / 2, h / 2}));
    int bw = std::max(0, std::min({style.border, w / 2, h / 2}));

    std::string key = std::to_string(x0) + "," + std::to_string(y0) + "," + std::to_string(x1) + "," +
                      std::to_string(y1) + "|" + std::to_string(bw) + "|" + style.fill + "|" + style.border_color;
    for (int q = 0; q < 4; ++q) key += "|" + std::to_string(r[q]) + style.outside[q];
    // An unchanged box costs no Tk call. The hidden test matters because hide() leaves last_ in
    // place, and the same geometry must then be shown again.
    if (created() && !hidden_ && key == last_) return;

    // Corner pictures first: painting may fail on a bad colour before anything changes.
    SpritePtr corners[4];
    for (int q = 0; q < 4; ++q) {
        if (r[q] == 0) continue;
        // Without a border its colour is left out of the key, so boxes that differ only in that
        // unused colour share a sprite.
        std::string k = "corner" + std::to_string(q) + "|" + std::to_string(r[q]) + "|" + std::to_string(bw) + "|" +
                        style.fill + "|" + (bw > 0 ? style.border_color : "") + "|" + style.outside[q];
        corners[q] = sprite(k, [&] { return paint_corner(q, r[q], bw, style.fill, style.border_color, style.outside[q]); });
    }

    // The outer polygon carries the border colour and the inner one covers its middle with the
    // fill. Without a border the outer polygon is the whole body and takes the fill itself.
    const std::string outer_color = pinned(bw > 0 ? style.border_color : style.fill);
    pinned(style.fill);
    std::vector<int> outer = octagon(x0, y0, x1, y1, r);
    int ri[4];
    // The inner curve shares its centre with the outer one, so radius 6 with border 2 gives 4, and
    // a border wider than the radius gives a square inner corner.
    for (int q = 0; q < 4; ++q) ri[q] = std::max(r[q] - bw, 0);
    std::vector<int> inner = octagon(x0 + bw, y0 + bw, x1 - bw, y1 - bw, ri);
    std::pair<int, int> corner_xy[4];
    for (int q = 0; q < 4; ++q)
        corner_xy[q] = {(q == 1 || q == 2) ? x1 - r[q] : x0, (q == 2 || q == 3) ? y1 - r[q] : y0};

    if (!created()) {
        canvas_ = canvas;
        tag_ = "kvbox" + std::to_string(++g_boxes);
        tk::Words body{canvas_, "create", "polygon"};
        for (int v : outer) body.emplace_back(v);
        body.insert(body.end(), {"-fill", outer_color, "-outline", "", "-tags", tag_});
        body_ = tk::call(body);
        tk::Words in{canvas_, "create", "polygon"};
        for (int v : inner) in.emplace_back(v);
        in.insert(in.end(), {"-fill", style.fill, "-outline", "", "-tags", tag_, "-state",
                             bw > 0 ? "normal" : "hidden"});
        inner_ = tk::call(in);
        // Image items are made for square corners too, with an empty image name, so a later draw
        // with a radius only has to set their picture.
        for (int q = 0; q < 4; ++q)
            corner_items_[q] = tk::call({canvas_, "create", "image", corner_xy[q].first, corner_xy[q].second, "-anchor",
                                         "nw", "-image", corners[q] ? corners[q]->name : "", "-tags", tag_});
        if (lowest) tk::call({canvas_, "lower", tag_});
    } else {
        // Only what differs from the last draw is sent: a bar that grows moves its body and
        // right corners, and its left corners stay as they are.
        const bool was_hidden = hidden_;
        if (was_hidden) tk::call({canvas_, "itemconfigure", tag_, "-state", "normal"});
        if (outer != outer_coords_) {
            tk::Words c1{canvas_, "coords", body_};
            for (int v : outer) c1.emplace_back(v);
            tk::call(c1);
        }
        if (outer_color != outer_color_) tk::call({canvas_, "itemconfigure", body_, "-fill", outer_color});
        if (inner != inner_coords_) {
            tk::Words c2{canvas_, "coords", inner_};
            for (int v : inner) c2.emplace_back(v);
            tk::call(c2);
        }
        // Showing the whole tag also reveals the inner polygon, so after a hide its state is sent
        // again even when nothing else differs; otherwise a borderless box would keep it visible.
        if (style.fill != inner_fill_ || (bw > 0) != inner_shown_ || was_hidden)
            tk::call({canvas_, "itemconfigure", inner_, "-fill", style.fill, "-state", bw > 0 ? "normal" : "hidden"});
        for (int q = 0; q < 4; ++q) {
            if (corner_xy[q] != corner_xy_[q])
                tk::call({canvas_, "coords", corner_items_[q], corner_xy[q].first, corner_xy[q].second});
            // Comparing pointers is enough, because corners_ keeps the old sprite alive and the
            // cache returns the same object for the same look.
            if (corners[q] != corners_[q])
                tk::call({canvas_, "itemconfigure", corner_items_[q], "-image", corners[q] ? corners[q]->name : ""});
        }
    }
    outer_coords_ = std::move(outer);
    inner_coords_ = std::move(inner);
    outer_color_ = outer_color;
    inner_fill_ = style.fill;
    inner_shown_ = bw > 0;
    for (int q = 0; q < 4; ++q) {
        corner_xy_[q] = corner_xy[q];
        corners_[q] = corners[q];
    }
    hidden_ = false;
    last_ = key;
}

void RoundBox::hide() {
    if (!created() || hidden_) return;
    tk::call({canvas_, "itemconfigure", tag_, "-state", "hidden"});
    hidden_ = true;
}

}  // namespace korvelt::ui::detail

namespace korvelt::ui::detail {

const std::string& pinned(const std::string& color) {
    static auto* held = new std::unordered_set<std::string>();
    if (color.empty() || held->count(color)) return color;
    Tcl_Interp* in = tk::interp();
    Tk_Window main = Tk_MainWindow(in);
    // The reference taken by Tk_GetColor is deliberately never released, and the set makes sure it
    // is taken once per colour name. An unknown colour is not pinned, and its error message is
    // cleared from the interpreter.
    if (main && Tk_GetColor(in, main, Tk_GetUid(color.c_str()))) held->insert(color);
    else Tcl_ResetResult(in);
    return color;
}

std::pair<int, int> anchor_point(const std::string& anchor, int x0, int y0, int x1, int y1) {
    int x = (x0 + x1) / 2, y = (y0 + y1) / 2;
    // "center" itself contains both 'e' and 'n', so it must skip the letter tests. In a 100 by 30
    // box at 0,0, "ne" gives 100,0 and "w" gives 0,15.
    if (anchor != "center") {
        if (anchor.find('w') != std::string::npos) x = x0;
        if (anchor.find('e') != std::string::npos) x = x1;
        if (anchor.find('n') != std::string::npos) y = y0;
        if (anchor.find('s') != std::string::npos) y = y1;
    }
    return {x, y};
}

std::pair<int, int> item_size(const std::string& canvas, const std::string& item) {
    auto box = tk::split_list(tk::call({canvas, "bbox", item}));
    // Tk answers with an empty list when the item has no box to report.
    if (box.size() != 4) return {0, 0};
    return {tk::to_int(box[2]) - tk::to_int(box[0]), tk::to_int(box[3]) - tk::to_int(box[1])};
}

}  // namespace korvelt::ui::detail
