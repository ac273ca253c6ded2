/*
 * Draws a vertical thumb on a canvas and turns mouse events into scroll requests. It does not move
 * the view itself: dragging calls moveto_, a press beside the thumb calls pages_, and the thumb
 * follows once the owner reports the new range through set(). build() has to come first and
 * style() next, because redraw() draws nothing until there is a track colour.
 */
#include "ui/scroll_bar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tk/interp.h"

namespace korvelt::ui::detail {

void ScrollBar::build(State& owner, const std::string& canvas, std::function<void(double)> moveto,
                      std::function<void(int)> pages) {
    canvas_ = canvas;
    moveto_ = std::move(moveto);
    pages_ = std::move(pages);
    tk::call({"canvas", canvas_, "-width", WIDTH, "-height", 1, "-highlightthickness", 0, "-borderwidth", 0});
    owner.add_part(canvas_, Role::PART, "Canvas");
}

void ScrollBar::style(const std::string& track, const std::string& thumb, const std::string& thumb_hover) {
    track_ = track, color_ = thumb, hover_color_ = thumb_hover;
    tk::call({canvas_, "configure", "-background", track_});
    redraw();
}

void ScrollBar::set(double first, double last) {
    first_ = std::clamp(first, 0.0, 1.0);
    // Using first_ as the lower bound keeps the range from turning inside out.
    last_ = std::clamp(last, first_, 1.0);
    redraw();
}

void ScrollBar::redraw() {
    if (track_.empty()) return;
    if (last_ - first_ >= 1.0 || h_ < 4) {
        thumb_.hide();
        return;
    }
    int y0 = static_cast<int>(std::lround(first_ * h_)), y1 = static_cast<int>(std::lround(last_ * h_));
    // Keeps the thumb at least 12 pixels long and pushes it up if that overruns the end: at height
    // 100, 95 to 100 becomes 95 to 107, then 88 to 100.
    y1 = std::max(y1, y0 + 12);
    if (y1 > h_) y0 -= y1 - h_, y1 = h_;
    int x0 = 2, x1 = w_ - 2;
    thumb_.draw(canvas_, x0, y0, x1, y1,
                BoxStyle::uniform((x1 - x0) / 2, 0, hover_ || dragging_ ? hover_color_ : color_, "", track_));
}

void ScrollBar::on_event(Ev ev, const tk::Args& args) {
    auto arg = [&](size_t i) { return i < args.size() ? std::atoi(args[i].c_str()) : 0; };
    switch (ev) {
        case Ev::CONFIGURE:
            w_ = arg(1), h_ = arg(2);
            redraw();
            break;
        case Ev::ENTER:
        case Ev::LEAVE:
            hover_ = ev == Ev::ENTER;
            redraw();
            break;
        case Ev::PRESS: {
            int y = arg(2);
            int y0 = static_cast<int>(first_ * h_), y1 = static_cast<int>(last_ * h_);
            if (y >= y0 && y < y1) {
                dragging_ = true;
                // Remembers where the thumb was gripped so it does not jump: gripped 5 pixels
                // below its top and dragged to y = 45 of 100, it asks for 0.4.
                grab_offset_ = y - y0;
            } else if (pages_) {
                pages_(y < y0 ? -1 : 1);
            }
            break;
        }
        case Ev::MOTION:
            if (dragging_ && moveto_ && h_ > 0) moveto_(static_cast<double>(arg(2) - grab_offset_) / h_);
            break;
        case Ev::RELEASE:
            dragging_ = false;
            redraw();
            break;
        default:
            break;
    }
}

}  // namespace korvelt::ui::detail
