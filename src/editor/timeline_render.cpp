/*
 * Turns a TimelineView into a flat list of canvas items with coordinates, Tk options and fonts,
 * without drawing anything itself. Items are added from back to front: dawn and dusk bands, hour
 * grid, channel lanes with their level bars, step markers, simulation cursor. On a Tk canvas a
 * later item lies above earlier ones, so this order decides what stays visible. The steps must
 * arrive in time order, because each bar ends where the next step begins.
 */
#include "editor/timeline_render.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "editor/timeline_edit.h"
#include "editor/timeline_geometry.h"
#include "model/channels.h"
#include "slots/scale_color.h"
#include "ui/color.h"
#include "ui/palette.h"

namespace korvelt::editor {

// The pointer leads into this item's options, so it is good only while they stay unchanged; null
// means the option is not set.
const std::string* CanvasItem::option(std::string_view name) const {
    for (const auto& [key, value] : options) {
        if (name == key) return &value;
    }
    return nullptr;
}

namespace {

// Leading UTF-8 characters (code points) of a text.
std::string first_chars(const std::string& text, size_t count) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so the index runs past them and the
    // cut never splits one: "ü" takes two bytes but counts once. A shorter text comes back whole.
    size_t i = 0;
    for (size_t n = 0; i < text.size() && n < count; ++n) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    }
    return text.substr(0, i);
}

std::string trimmed(const std::string& text) {
    const char* ws = " \t\n\r\f\v";
    const size_t a = text.find_first_not_of(ws);
    if (a == std::string::npos) return "";
    return text.substr(a, text.find_last_not_of(ws) - a + 1);
}

class ItemList {
public:
    explicit ItemList(std::vector<CanvasItem>& out) : out_(out) {}

    // The reference points into the vector and can dangle once the vector grows, so callers finish
    // an item's options and font before they add the next one.
    CanvasItem& add(CanvasItem::Kind kind, std::initializer_list<double> coords) {
        CanvasItem& item = out_.emplace_back();
        item.kind = kind;
        item.coords.assign(coords);
        return item;
    }

private:
    std::vector<CanvasItem>& out_;
};

std::string two_digits(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

}  // namespace

// Trims first, so blanks around a name do not affect the test for a default name, and cuts last.
// Channel 0 in English becomes "Channel 1", which just fits the nine characters.
std::string channel_label(const std::string& name, int ch, const std::string& lang) {
    std::string label = trimmed(name);
    if (names_default_channel(label)) {
        label = (lang == "de" ? "Kanal " : "Channel ") + std::to_string(ch + 1);
    }
    return first_chars(label, 9);
}

std::string scaled_color(const std::string& hex_color, double factor) {
    const auto rgb = _scale_color(hex_color, factor);
    // The editor's factors stay within 0..1, so the clamp only guards the colour's form.
    auto component = [](long long c) { return static_cast<int>(std::clamp(c, 0LL, 255LL)); };
    return ui::to_hex_lower({component(rgb[0]), component(rgb[1]), component(rgb[2])});
}

std::vector<CanvasItem> build_timeline_items(const TimelineView& v) {
    using K = CanvasItem::Kind;
    std::vector<CanvasItem> out;
    const int W = v.width;
    const int H = v.height;
    // Too small to draw on; this also covers the 1 x 1 that Tk reports before the canvas is first
    // shown.
    if (W < 30 || H < 20) return out;
    // Room for a full day without reallocation: 48 steps, five channels and the two-hour grid make
    // at most 627 items. It is no limit.
    out.reserve(700);
    ItemList items(out);
    auto X = [W](double minute) { return minute_x(minute, W); };
    const double chart_bottom = H - 20;

    // Dawn and dusk bands.
    struct Band {
        int start, end;
        const char* color;
    };
    // Minutes of the day: 05:00 to 08:00 and 18:00 to 21:00.
    for (const Band& b : {Band{300, 480, "#1a1200"}, Band{1080, 1260, "#1a0d00"}}) {
        auto& it = items.add(K::Rectangle, {X(b.start), 0, X(b.end), chart_bottom});
        it.options = {{"-fill", b.color}, {"-outline", ""}, {"-stipple", "gray25"}};
    }

    // Hour grid every grid_step hours, brighter every third line.
    const int g = v.grid_step > 0 ? v.grid_step : 1;
    for (int h = 0; h <= 24; ++h) {
        if (h % g != 0) continue;
        const double x = X(60.0 * h);
        auto& line = items.add(K::Line, {x, 0, x, chart_bottom});
        // With a step of 2 the brighter lines fall on hours 0, 6, 12, 18 and 24.
        line.options = {{"-width", "1"}, {"-fill", h % (3 * g) == 0 ? "#3a3a60" : "#22223a"}};
        // Hour 24 gets a line but no label, as only PAD_R pixels remain to its right.
        if (h < 24) {
            auto& label = items.add(K::Text, {x + 2, static_cast<double>(H - 10)});
            label.options = {{"-anchor", "w"}, {"-fill", "#8888bb"}, {"-text", two_digits(h) + ":00"}};
            label.font = FontSpec{8, false};
        }
    }

    // Empty lists take the place of null pointers, so the code below needs no null tests. They are
    // static because the references must stay valid until the function ends.
    static const std::vector<StepPtr> no_steps;
    const std::vector<StepPtr>& steps = v.steps ? *v.steps : no_steps;
    static const std::vector<std::string> no_texts;
    const std::vector<std::string>& names = v.ch_names ? *v.ch_names : no_texts;
    const std::vector<std::string>& colors = v.ch_colors ? *v.ch_colors : no_texts;

    const int row_h = row_height(H);
    struct Segment {
        long long t1, t2;
        int level;
    };
    std::vector<Segment> segments;
    segments.reserve(MAX_STEPS + 1);
    for (int ch = 0; ch < NUM_CH; ++ch) {
        // Leaves two pixels free above and below each lane: with rows of 40, channel 1 runs from
        // 42 to 78 and its middle is 60.
        const int top = ch * row_h + 2;
        const int bottom = top + row_h - 4;
        const int middle = (top + bottom) / 2;  // both positive: floor

        auto& label = items.add(K::Text, {10, static_cast<double>(middle)});
        label.options = {{"-anchor", "w"},
                         {"-fill", "#8888AA"},
                         {"-text", channel_label(ch < static_cast<int>(names.size()) ? names[ch] : "", ch, v.lang)}};
        label.font = FontSpec{9, true};

        auto& lane = items.add(K::Rectangle, {static_cast<double>(PAD_L), static_cast<double>(top),
                                              static_cast<double>(W - PAD_R), static_cast<double>(bottom)});
        lane.options = {{"-fill", "#15152A"}, {"-outline", "#22223A"}};

        if (steps.empty()) continue;
        const std::string color = ch < static_cast<int>(colors.size()) ? colors[ch] : "";
        // A step with a short level list counts as 0 for the channels it lacks, and so gets no bar
        // there.
        auto level_of = [ch](const Step& s) {
            return ch < static_cast<int>(s.brightness.size()) ? s.brightness[ch] : 0;
        };
        segments.clear();
        // The time before the first step shows that step's level. With steps at 360 and 1200 the
        // segments are 0-360, 360-1200 and 1200-1440, the first two at the same level. wheel picks
        // its step by these same spans, so a change here must be made there too.
        if (steps.front()->time_min > 0) segments.push_back({0, steps.front()->time_min, level_of(*steps.front())});
        for (size_t i = 0; i < steps.size(); ++i) {
            const long long t2 = i + 1 < steps.size() ? steps[i + 1]->time_min : 1440;
            segments.push_back({steps[i]->time_min, t2, level_of(*steps[i])});
        }
        for (const Segment& seg : segments) {
            if (seg.level == 0) continue;
            const double x1 = X(seg.t1);
            const double x2 = X(seg.t2);
            // Also drops segments of negative width, which arise when the canvas is narrower than
            // its two margins.
            if (x2 - x1 < 1) continue;
            // Starts at 0.18 so that a weak channel keeps a visible tint: level 50 gives 0.59,
            // level 100 the full colour.
            const double intensity = 0.18 + 0.82 * (seg.level / 100.0);
            // In a lane 36 pixels high, level 50 gives 18 pixels; level 1 would round down to 0
            // and is raised to 1.
            const int bar_h = std::max(1, static_cast<int>((bottom - top) * seg.level / 100.0));
            auto& bar = items.add(K::Rectangle, {x1 + 1, static_cast<double>(bottom - bar_h), x2 - 1,
                                                 static_cast<double>(bottom)});
            bar.options = {{"-fill", scaled_color(color, intensity)}, {"-outline", ""}};
            // The percentage needs more than 30 pixels of width. It stands in the middle of the
            // lane, not of the bar, so it can lie above a low bar.
            if (x2 - x1 > 30) {
                auto& pct = items.add(K::Text, {(x1 + x2) / 2, static_cast<double>(middle)});
                pct.options = {{"-text", std::to_string(seg.level) + "%"},
                               {"-fill", seg.level > 35 ? "#ffffff" : "#9999cc"}};
                pct.font = FontSpec{7, false};
            }
        }
    }

    // Step markers: a dashed line with a triangle (FADE) or a square (JUMP).
    const double M = MARKER;
    for (const StepPtr& s : steps) {
        const double x = X(s->time_min);
        // Selection goes by the object's address, so of two steps at one minute only the chosen
        // one is highlighted.
        const bool selected = s.get() == v.selected;
        const char* line_color;
        const char* shape_color;
        if (s->fade) {
            line_color = selected ? "#ffffff" : "#aaaacc";
            shape_color = selected ? FG_ACCENT : "#aaaacc";
        } else {
            // A JUMP step keeps its warning colour when selected; the thicker line and the label
            // alone show the selection.
            line_color = FG_WARN;
            shape_color = FG_WARN;
        }
        auto& line = items.add(K::Line, {x, 0, x, chart_bottom});
        line.options = {{"-fill", line_color}, {"-dash", "3 3"}, {"-width", selected ? "2" : "1"}};
        if (s->fade) {
            // Points downwards, with its base on the upper edge: 12 pixels wide and 12 high for a
            // MARKER of 6.
            auto& tri = items.add(K::Polygon, {x - M, 0, x + M, 0, x, 2 * M});
            tri.options = {{"-fill", shape_color}, {"-outline", ""}};
        } else {
            auto& sq = items.add(K::Rectangle, {x - M, 1, x + M, 2 * M + 1});
            sq.options = {{"-fill", shape_color}, {"-outline", ""}};
        }
        if (selected) {
            // Anchored by its upper edge at y = 15, just below the marker shape.
            auto& label = items.add(K::Text, {x, 2 * M + 3});
            label.options = {{"-anchor", "n"},
                             {"-fill", shape_color},
                             {"-text", s->time_str() + (s->fade ? " FADE" : " JUMP")}};
            label.font = FontSpec{7, true};
        }
    }

    // Simulation cursor with its time label.
    if (v.sim_x) {
        const double sx = *v.sim_x;
        auto& line = items.add(K::Line, {sx, 0, sx, chart_bottom});
        line.options = {{"-fill", "#ffdd00"}, {"-width", "2"}};
        // A box of 44 by 20 pixels whose lower edge ends two pixels above the end of the grid
        // lines; the text sits at its centre, H - 32.
        auto& box = items.add(K::Rectangle, {sx - 22, static_cast<double>(H - 42), sx + 22, static_cast<double>(H - 22)});
        box.options = {{"-fill", "#0F0F1E"}, {"-outline", "#ffdd00"}, {"-width", "1"}};
        auto& text = items.add(K::Text, {sx, static_cast<double>(H - 32)});
        // The time is worked back from the cursor's x and snapped to g minutes, so with g = 2 only
        // even minutes appear.
        text.options = {{"-anchor", "center"}, {"-fill", "#ffdd00"}, {"-text", clock_text(x_to_min(sx, W, g))}};
        text.font = FontSpec{12, true};
    }
    return out;
}

}  // namespace korvelt::editor
