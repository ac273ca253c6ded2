#pragma once
// Inside the kit: a slim vertical scroll bar on its own canvas, for the scrollable frame
// and the text box. Its owner routes the canvas's events here.

#include <functional>

#include "ui/draw.h"
#include "ui/state.h"

namespace korvelt::ui::detail {

class ScrollBar {
public:
    static constexpr int WIDTH = 10;

    // Creates the canvas `canvas` as a part of `owner`. `moveto` scrolls the view so its
    // top is at a fraction of the content; `pages` scrolls by whole views.
    void build(State& owner, const std::string& canvas, std::function<void(double)> moveto,
               std::function<void(int)> pages);
    void style(const std::string& track, const std::string& thumb, const std::string& thumb_hover);
    // What the view reports through -yscrollcommand.
    void set(double first, double last);
    void on_event(Ev ev, const tk::Args& args);
    const std::string& canvas() const { return canvas_; }
    double first() const { return first_; }
    double last() const { return last_; }

private:
    void redraw();

    std::string canvas_;
    std::function<void(double)> moveto_;
    std::function<void(int)> pages_;
    RoundBox thumb_;
    std::string track_, color_, hover_color_;
    double first_ = 0, last_ = 1;
    int w_ = WIDTH, h_ = 1;
    bool hover_ = false;
    bool dragging_ = false;
    int grab_offset_ = 0;
};

}  // namespace korvelt::ui::detail
