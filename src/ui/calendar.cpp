/*
 * Shows one month as a six-week grid on a canvas and keeps the selected day. build creates the
 * text items once; redraw then moves, relabels and recolours them for the shown month. The shown
 * month and the selection are separate: the arrows change only the first, a click on a day can
 * change both, and restyle resets both from the options. Drawing and hit testing share cell_w,
 * cell_h and the margin constants, so a change to the layout has to keep redraw and click in
 * agreement.
 */
#include "ui/calendar.h"

#include <algorithm>
#include <cstdlib>

#include "tk/interp.h"
#include "ui/canvas_state.h"
#include "ui/draw.h"
#include "ui/theme.h"

namespace korvelt::ui {

namespace {

using namespace detail;

constexpr const char* MUTED = "#8A8DA8";
constexpr int HEADER = 34, WEEKDAYS = 24, PAD = 8;

class CalendarState : public CanvasState {
public:
    std::string kind() const override { return Calendar::KIND; }

    const OptionTable& table() const override {
        static const Date now = local_today();
        static const OptionTable t = {
            {"selectmode", "day"}, {"year", now.year}, {"month", now.month}, {"day", now.day},
            {"width", 280},        {"height", 250},
        };
        return t;
    }

    void build() override {
        make_canvas(integer("width"), integer("height"));
        // The boxes come before the texts because a canvas stacks later items over earlier ones,
        // and the day numbers must stay visible on top of them. The size is a token one; redraw
        // sets the real one.
        back_.draw(path, 0, 0, 1, 1, BoxStyle());
        today_box_.draw(path, 0, 0, 1, 1, BoxStyle());
        selected_box_.draw(path, 0, 0, 1, 1, BoxStyle());
        Font normal(12), bold(13, "bold"), arrows(16, "bold");
        prev_ = tk::call({path, "create", "text", 0, 0, "-text", "\xE2\x80\xB9", "-font", arrows.name(), "-fill",
                          theme::TEXT, "-tags", "prev"});
        next_ = tk::call({path, "create", "text", 0, 0, "-text", "\xE2\x80\xBA", "-font", arrows.name(), "-fill",
                          theme::TEXT, "-tags", "next"});
        title_ = tk::call({path, "create", "text", 0, 0, "-font", bold.name(), "-fill", theme::TEXT, "-tags", "title"});
        static const char* const NAMES[] = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};
        for (int i = 0; i < 7; ++i)
            weekday_items_[i] = tk::call({path, "create", "text", 0, 0, "-text", NAMES[i], "-font", Font(11).name(),
                                          "-fill", MUTED, "-tags", "weekday"});
        for (int i = 0; i < 42; ++i)
            day_items_[i] = tk::call({path, "create", "text", 0, 0, "-font", normal.name(), "-tags", "day"});
        restyle({});
    }

    void restyle(const std::vector<std::string>& changed) override {
        follow_bg(changed);
        if (changed_any(changed, {"width", "height"})) request_size(integer("width"), integer("height"));
        // A clicked day is not written back to the options, so changing one of these replaces it
        // with the date the options give.
        if (changed_any(changed, {"year", "month", "day", "selectmode"})) {
            int y = integer("year"), m = std::clamp(integer("month"), 1, 12);
            // Limits the day to the month's length: day 31 in February 2025 becomes 28. The month
            // is clamped first because days_in_month returns 0 outside 1 to 12.
            int d = std::clamp(integer("day"), 1, days_in_month(y, m));
            shown_year_ = y, shown_month_ = m;
            selected_ = str("selectmode") == "none" ? std::nullopt : std::optional<Date>(Date{y, m, d});
        }
        redraw();
    }

    void on_event(const std::string& part, Ev ev, const tk::Args& args) override {
        if (took_size(part, ev, args)) {
            redraw();
        } else if (ev == Ev::PRESS && args.size() >= 3) {
            click(std::atoi(args[1].c_str()), std::atoi(args[2].c_str()));
        }
    }

    std::optional<Date> selection() const { return selected_; }

private:
    // At the default 280 by 250 a cell is (280 - 16) / 7, about 37.7 wide, and (250 - 34 - 24 - 8)
    // / 6, about 30.7 high.
    double cell_w() const { return (w_ - 2.0 * PAD) / 7; }
    // The lower bound keeps click from dividing by zero or a negative height when the canvas is
    // very low.
    double cell_h() const { return std::max(1.0, (h_ - HEADER - WEEKDAYS - PAD) / 6.0); }

    void show(int delta) {
        // The selection is left alone, so paging away and back shows it again.
        Date d = add_months(shown_year_, shown_month_, delta);
        shown_year_ = d.year, shown_month_ = d.month;
        redraw();
    }

    void click(int x, int y) {
        if (y < HEADER) {
            // Each arrow answers over a zone wider than its glyph: at width 280, x below 44 goes
            // back and x from 236 goes forward. The title between them does nothing.
            if (x < PAD + 36) show(-1);
            else if (x >= w_ - PAD - 36) show(1);
            return;
        }
        int top = HEADER + WEEKDAYS;
        // Tested before the division, because the cast truncates towards zero and would count a
        // point just left of or above the grid as column or row 0.
        if (y < top || x < PAD) return;
        // At the default size a press at (100, 100) gives 92 / 37.7, column 2, and 42 / 30.7, row
        // 1, which is grid entry 9.
        int col = static_cast<int>((x - PAD) / cell_w()), row = static_cast<int>((y - top) / cell_h());
        // The right and bottom margins end up here: x = 275 gives column 7.
        if (col < 0 || col > 6 || row < 0 || row > 5) return;
        Date d = month_grid(shown_year_, shown_month_)[static_cast<size_t>(row * 7 + col)];
        if (str("selectmode") == "none") return;
        selected_ = d;
        // Picking a grey day of a neighbouring month turns to that month; redraw marks the
        // selection only inside the shown month, so it would otherwise stay unmarked.
        if (d.month != shown_month_ || d.year != shown_year_) shown_year_ = d.year, shown_month_ = d.month;
        redraw();
    }

    void redraw() {
        back_.draw(path, 0, 0, w_, h_, BoxStyle::uniform(8, 0, theme::FIELD, "", bg), true);
        tk::call({path, "coords", prev_, PAD + 14, HEADER / 2});
        tk::call({path, "coords", next_, w_ - PAD - 14, HEADER / 2});
        tk::call({path, "coords", title_, w_ / 2, HEADER / 2});
        tk::call({path, "itemconfigure", title_, "-text", month_title(shown_year_, shown_month_)});
        double cw = cell_w(), ch = cell_h();
        for (int i = 0; i < 7; ++i)
            tk::call({path, "coords", weekday_items_[i], static_cast<int>(PAD + cw * (i + 0.5)), HEADER + WEEKDAYS / 2});
        auto grid = month_grid(shown_year_, shown_month_);
        // Read at each redraw, so the outline follows the date when the program stays open past
        // midnight.
        Date now = local_today();
        bool today_shown = false, selected_shown = false;
        for (int i = 0; i < 42; ++i) {
            const Date& d = grid[static_cast<size_t>(i)];
            bool in = d.month == shown_month_ && d.year == shown_year_;
            bool sel = selected_ && *selected_ == d && in;
            int cx = static_cast<int>(PAD + cw * (i % 7 + 0.5)), cy = static_cast<int>(HEADER + WEEKDAYS + ch * (i / 7 + 0.5));
            // Selected wins over the rest; then come the days of the month, with columns 5 and 6,
            // the weekend, in a softer shade; days outside the month are dimmest.
            std::string color = sel ? theme::TEXT : in ? (i % 7 >= 5 ? "#B8BBD6" : theme::TEXT) : "#55586E";
            tk::call({path, "coords", day_items_[i], cx, cy});
            tk::call({path, "itemconfigure", day_items_[i], "-text", std::to_string(d.day), "-fill", color, "-tags",
                      in ? "day in" : "day out"});
            // The width is capped at 1.3 times the cell height so that wide cells do not get
            // stretched boxes. By default half_w is 18 - 2 = 16 and half_h is 15 - 2 = 13.
            int half_w = std::max(4, static_cast<int>(std::min(cw, ch * 1.3) / 2) - 2);
            int half_h = std::max(4, static_cast<int>(ch / 2) - 2);
            if (sel) {
                selected_box_.draw(path, cx - half_w, cy - half_h, cx + half_w, cy + half_h,
                                   BoxStyle::uniform(6, 0, theme::ACCENT, "", theme::FIELD));
                selected_shown = true;
            }
            // When today is the selected day its filled box replaces the outline.
            if (in && d == now && !sel) {
                today_box_.draw(path, cx - half_w, cy - half_h, cx + half_w, cy + half_h,
                                BoxStyle::uniform(6, 1, theme::FIELD, theme::ACCENT, theme::FIELD));
                today_shown = true;
            }
        }
        // The two boxes outlive each redraw, so one that found no cell this time would stay on its
        // old place unless hidden.
        if (!selected_shown) selected_box_.hide();
        if (!today_shown) today_box_.hide();
    }

    RoundBox back_, today_box_, selected_box_;
    std::string prev_, next_, title_;
    std::string weekday_items_[7];
    std::string day_items_[42];
    int shown_year_ = 1970, shown_month_ = 1;
    std::optional<Date> selected_;
};

}  // namespace

Calendar::Calendar(const Widget& master, const Options& options) : Widget(make<CalendarState>(master, options)) {}

// The cast relies on the state being the CalendarState that the constructor makes.
std::optional<Date> Calendar::selection_get() const { return static_cast<CalendarState&>(live()).selection(); }

}  // namespace korvelt::ui
