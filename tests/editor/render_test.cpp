// The timeline picture, checked on its item list (1000 x 400: usable 915 px, rows of 75 px).

#include <gtest/gtest.h>

#include <functional>

#include "editor/timeline_geometry.h"
#include "editor/timeline_render.h"
#include "editor_fixtures.h"
#include "ui/palette.h"

using namespace korvelt;
using namespace korvelt::editor;
using korvelt::testing::make_step;
using Kind = CanvasItem::Kind;

namespace {

const std::vector<std::string> NAMES{"Canal 1 – Cool White", "Canal 2 – Warm White", "Canal 3 – Red",
                                     "Canal 4 – Green", "Canal 5 – Blue"};
const std::vector<std::string> COLORS{"#E8F4FF", "#F4C17F", "#FF4422", "#00CC44", "#3399FF"};

struct Picture {
    std::vector<StepPtr> steps;
    std::vector<std::string> names = NAMES;
    const Step* selected = nullptr;
    std::optional<double> sim_x;
    std::string lang = "en";
    int width = 1000;
    int height = 400;
    bool no_mode = false;

    std::vector<CanvasItem> items() const {
        TimelineView v;
        v.width = width;
        v.height = height;
        v.steps = no_mode ? nullptr : &steps;
        v.ch_names = &names;
        v.ch_colors = &COLORS;
        v.selected = selected;
        v.sim_x = sim_x;
        v.lang = lang;
        return build_timeline_items(v);
    }
};

std::string opt(const CanvasItem& it, const char* name) {
    const std::string* v = it.option(name);
    return v ? *v : "<none>";
}

std::vector<CanvasItem> select(const std::vector<CanvasItem>& items, const std::function<bool(const CanvasItem&)>& f) {
    std::vector<CanvasItem> out;
    for (const auto& it : items)
        if (f(it)) out.push_back(it);
    return out;
}

// Level bars of channel ch (row height 75): rectangles resting on the lane's bottom.
std::vector<CanvasItem> bars(const std::vector<CanvasItem>& items, int ch) {
    const double bottom = ch * 75 + 2 + 71;
    return select(items, [&](const CanvasItem& it) {
        return it.kind == Kind::Rectangle && it.coords[3] == bottom && opt(it, "-fill") != "#15152A";
    });
}

std::vector<CanvasItem> texts(const std::vector<CanvasItem>& items, const std::string& text) {
    return select(items, [&](const CanvasItem& it) { return it.kind == Kind::Text && opt(it, "-text") == text; });
}

std::vector<CanvasItem> dashed(const std::vector<CanvasItem>& items) {
    return select(items, [](const CanvasItem& it) { return it.kind == Kind::Line && it.option("-dash"); });
}

}  // namespace

TEST(TimelinePicture, EmptyProfileShowsLanesOverTheGridOnly) {
    Picture p;
    const auto items = p.items();
    ASSERT_EQ(items.size(), 2u + 13u + 12u + 5u * 2u);
    EXPECT_EQ(opt(items[0], "-fill"), "#1a1200");
    EXPECT_EQ(opt(items[0], "-stipple"), "gray25");
    EXPECT_EQ(items[0].coords, (std::vector<double>{tx(300, 1000), 0, tx(480, 1000), 380}));
    EXPECT_EQ(opt(items[1], "-fill"), "#1a0d00");
    EXPECT_TRUE(dashed(items).empty());

    // Grid: a line every 2 hours, brighter every 6; labels 00:00 ... 22:00 at the bottom.
    const auto lines = select(items, [](const CanvasItem& it) { return it.kind == Kind::Line; });
    ASSERT_EQ(lines.size(), 13u);
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(opt(lines[i], "-fill"), (i * 2) % 6 == 0 ? "#3a3a60" : "#22223a") << i;
        EXPECT_DOUBLE_EQ(lines[i].coords[0], tx(120.0 * i, 1000));
    }
    ASSERT_EQ(texts(items, "22:00").size(), 1u);
    EXPECT_EQ(texts(items, "22:00")[0].coords, (std::vector<double>{tx(1320, 1000) + 2, 390}));
    EXPECT_TRUE(texts(items, "24:00").empty());

    // Lane of channel 2: label left of PAD_L at the row's middle, background across the day.
    const auto label = texts(items, "Channel 3");
    ASSERT_EQ(label.size(), 1u);
    EXPECT_EQ(label[0].coords, (std::vector<double>{10, 187}));
    EXPECT_EQ(label[0].font, (FontSpec{9, true}));
    const auto lanes = select(items, [](const CanvasItem& it) { return opt(it, "-fill") == "#15152A"; });
    ASSERT_EQ(lanes.size(), 5u);
    EXPECT_EQ(lanes[2].coords, (std::vector<double>{75, 152, 990, 223}));
    EXPECT_EQ(opt(lanes[2], "-outline"), "#22223A");

    Picture none;  // no mode at all draws the same
    none.no_mode = true;
    EXPECT_EQ(none.items().size(), items.size());
}

TEST(TimelinePicture, ASingleStepDrawsTwoBarsWithAGapAtItsMinute) {
    Picture p;
    p.steps = {make_step(480, {60, 0, 0, 0, 0})};
    const auto items = p.items();
    const auto b = bars(items, 0);
    ASSERT_EQ(b.size(), 2u);
    const double x = tx(480, 1000);
    const int bar_h = 71 * 60 / 100;  // 42
    EXPECT_EQ(b[0].coords, (std::vector<double>{75 + 1, 73.0 - bar_h, x - 1, 73}));
    EXPECT_EQ(b[1].coords, (std::vector<double>{x + 1, 73.0 - bar_h, 990 - 1, 73}));
    // 0.18 + 0.82 * 0.6 of #E8F4FF, each component truncated.
    EXPECT_EQ(opt(b[0], "-fill"), "#9ba3ab");
    EXPECT_EQ(opt(b[0], "-outline"), "");
    const auto pct = texts(items, "60%");
    ASSERT_EQ(pct.size(), 2u);
    EXPECT_EQ(opt(pct[0], "-fill"), "#ffffff");
    EXPECT_EQ(pct[0].coords, (std::vector<double>{(75 + x) / 2, 37}));
    EXPECT_TRUE(bars(items, 1).empty());  // level 0 draws nothing

    // One marker: a dashed line and a downward triangle, unselected, without a label.
    const auto marks = dashed(items);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].coords, (std::vector<double>{x, 0, x, 380}));
    EXPECT_EQ(opt(marks[0], "-fill"), "#aaaacc");
    EXPECT_EQ(opt(marks[0], "-width"), "1");
    const auto tri = select(items, [](const CanvasItem& it) { return it.kind == Kind::Polygon; });
    ASSERT_EQ(tri.size(), 1u);
    EXPECT_EQ(tri[0].coords, (std::vector<double>{x - 6, 0, x + 6, 0, x, 12}));
    EXPECT_TRUE(texts(items, "08:00 FADE").empty());

    // The same step as a selected JUMP: a square, a thicker line and its label.
    p.steps[0]->fade = false;
    p.selected = p.steps[0].get();
    const auto jump = p.items();
    EXPECT_TRUE(select(jump, [](const CanvasItem& it) { return it.kind == Kind::Polygon; }).empty());
    const auto sq = select(jump, [&](const CanvasItem& it) {
        return it.kind == Kind::Rectangle && it.coords == std::vector<double>{x - 6, 1, x + 6, 13};
    });
    ASSERT_EQ(sq.size(), 1u);
    EXPECT_EQ(opt(sq[0], "-fill"), FG_WARN);
    EXPECT_EQ(opt(dashed(jump)[0], "-width"), "2");
    const auto label = texts(jump, "08:00 JUMP");
    ASSERT_EQ(label.size(), 1u);
    EXPECT_EQ(label[0].coords, (std::vector<double>{x, 15}));
    EXPECT_EQ(opt(label[0], "-anchor"), "n");
    EXPECT_EQ(opt(label[0], "-fill"), FG_WARN);
}

TEST(TimelinePicture, BarEdgeCases) {
    Picture p;
    // Levels 1, 35 and 36; a first step at minute 0 adds no leading segment; the last step
    // at 1439 is narrower than a pixel; 600-640 is a 25 px segment without a percentage.
    p.steps = {make_step(0, {1, 35, 36, 0, 0}), make_step(600, {50, 50, 50, 50, 50}),
               make_step(640, {50, 50, 50, 50, 50}), make_step(1439, {90, 90, 90, 90, 90})};
    const auto items = p.items();
    const auto ch0 = bars(items, 0);
    ASSERT_EQ(ch0.size(), 3u);  // 0-600, 600-640, 640-1439
    EXPECT_EQ(ch0[0].coords[1], 72);  // one pixel high
    EXPECT_EQ(ch0[0].coords[0], 76);
    EXPECT_EQ(opt(texts(items, "35%")[0], "-fill"), "#9999cc");
    EXPECT_EQ(opt(texts(items, "36%")[0], "-fill"), "#ffffff");
    EXPECT_EQ(texts(items, "50%").size(), 5u);  // only the 640-1439 segments carry one
    EXPECT_TRUE(texts(items, "90%").empty());

    // On a canvas 1525 px wide the last minute is a full pixel: it gets its bar.
    p.width = 1525;
    EXPECT_EQ(bars(p.items(), 0).size(), 4u);
}

TEST(TimelinePicture, StepsOnOneMinuteAndForeignSelection) {
    Picture p;
    p.steps = {make_step(600, {40, 0, 0, 0, 0}), make_step(600, {80, 0, 0, 0, 0})};
    const auto other = make_step(600);
    p.selected = other.get();
    const auto items = p.items();
    const auto b = bars(items, 0);
    ASSERT_EQ(b.size(), 2u);  // 0-600 at the first level, 600-1440 at the second; nothing between
    EXPECT_EQ(texts(items, "40%").size(), 1u);
    EXPECT_EQ(texts(items, "80%").size(), 1u);
    const auto marks = dashed(items);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].coords, marks[1].coords);
    EXPECT_EQ(opt(marks[0], "-width"), "1");  // a step of another mode highlights nothing
}

TEST(TimelinePicture, ChannelLabels) {
    EXPECT_EQ(channel_label("  Canal 1 – Cool White ", 0, "en"), "Channel 1");
    EXPECT_EQ(channel_label("Canal 1 – Cool White", 0, "de"), "Kanal 1");
    EXPECT_EQ(channel_label("My Channel", 3, "en"), "Channel 4");
    EXPECT_EQ(channel_label("Kanal", 4, "en"), "Channel 5");
    EXPECT_EQ(channel_label("channel x", 0, "en"), "channel x");  // case-sensitive
    EXPECT_EQ(channel_label("Sunrise Deluxe", 0, "en"), "Sunrise D");
    EXPECT_EQ(channel_label("Röhrenlicht", 0, "en"), "Röhrenlic");  // characters, not bytes
    EXPECT_EQ(channel_label("🌅🌅🌅🌅🌅🌅🌅🌅🌅🌅", 0, "en"), "🌅🌅🌅🌅🌅🌅🌅🌅🌅");
    EXPECT_EQ(channel_label("[exec rm] $x {", 0, "en"), "[exec rm]");

    Picture p;
    p.names = {"UV", "", "Canal 3", "Deep Blue Sea", "x"};
    p.lang = "de";
    const auto items = p.items();
    for (const char* t : {"UV", "", "Kanal 3", "Deep Blue", "x"}) EXPECT_EQ(texts(items, t).size(), 1u) << t;
}

TEST(TimelinePicture, ColoursAreScaledAndTruncated) {
    EXPECT_EQ(scaled_color("#FF8000", 1.0), "#ff8000");
    EXPECT_EQ(scaled_color("##ff0000", 0.5), "#7f0000");
    EXPECT_EQ(scaled_color("#3399FF", 0.18), "#091b2d");
    EXPECT_THROW(scaled_color("#12", 1.0), std::invalid_argument);
    EXPECT_THROW(scaled_color("blue", 1.0), std::invalid_argument);
}

TEST(TimelinePicture, SimulationCursorAndTinyCanvases) {
    Picture p;
    p.sim_x = 0.0;  // 0 is a position like any other
    auto items = p.items();
    ASSERT_GE(items.size(), 3u);
    const CanvasItem& line = items[items.size() - 3];
    EXPECT_EQ(line.coords, (std::vector<double>{0, 0, 0, 380}));
    EXPECT_EQ(opt(line, "-fill"), "#ffdd00");
    EXPECT_EQ(opt(line, "-width"), "2");
    EXPECT_EQ(items[items.size() - 2].coords, (std::vector<double>{-22, 358, 22, 378}));
    EXPECT_EQ(opt(items.back(), "-text"), "00:00");
    EXPECT_EQ(items.back().coords, (std::vector<double>{0, 368}));
    EXPECT_EQ(items.back().font, (FontSpec{12, true}));

    p.sim_x = 990.0;
    EXPECT_EQ(opt(p.items().back(), "-text"), "24:00");
    p.sim_x = tx(2, 1000);  // reads back a grid step low
    EXPECT_EQ(opt(p.items().back(), "-text"), "00:00");

    Picture tiny;
    tiny.width = 29;
    EXPECT_TRUE(tiny.items().empty());
    tiny.width = 30;
    tiny.height = 19;
    EXPECT_TRUE(tiny.items().empty());
    tiny.height = 20;
    tiny.steps = {make_step(600, {50, 50, 50, 50, 50})};
    // The day runs leftwards from PAD_L: every segment is under a pixel, so no bars, only
    // bands, grid, lanes and the one marker.
    EXPECT_EQ(tiny.items().size(), 2u + 25u + 10u + 2u);
}

TEST(TimelinePicture, MarkersLieOverEveryLaneAndTheCursorOnTop) {
    Picture p;
    p.steps = {make_step(300, {50, 50, 50, 50, 50}), make_step(900, {20, 20, 20, 20, 20}, false)};
    p.sim_x = 500.0;
    const auto items = p.items();
    size_t last_lane_item = 0;
    size_t first_marker = items.size();
    for (size_t i = 0; i < items.size(); ++i) {
        if (opt(items[i], "-fill") == "#15152A" || !bars({items[i]}, 4).empty()) last_lane_item = i;
        if (items[i].option("-dash") && first_marker == items.size()) first_marker = i;
    }
    EXPECT_LT(last_lane_item, first_marker);
    EXPECT_EQ(opt(items[items.size() - 3], "-fill"), "#ffdd00");

    // A short colour list cannot be drawn: the repaint stops with an error.
    std::vector<std::string> few{"#ffffff"};
    TimelineView v;
    v.width = 1000;
    v.height = 400;
    v.steps = &p.steps;
    v.ch_names = &NAMES;
    v.ch_colors = &few;
    EXPECT_THROW(build_timeline_items(v), std::invalid_argument);
}
