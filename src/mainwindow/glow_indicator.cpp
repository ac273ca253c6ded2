#include "mainwindow/glow_indicator.h"

#include "tk/colors.h"
#include "util/ascii.h"

namespace korvelt {

namespace {

constexpr int TICK_MS = 16;

constexpr const char* BACKGROUND = "#141426";

}  // namespace

CyberGlowIndicator::CyberGlowIndicator(const ui::Widget& parent, int ring_size, SpeedText speed)
    : canvas(parent.child_path("ring")),
      size(ring_size),
      geometry(ring_geometry(ring_size)),
      speed_text(std::move(speed)),
      canvas_word_(canvas) {
    tk::call({"canvas", canvas, "-width", size, "-height", size, "-background", BACKGROUND, "-highlightthickness", 0,
              "-borderwidth", 0});
    const int c = geometry.center;
    for (int i = 0; i < geometry.ring_segments; ++i)
        dot_ids.push_back(tk::to_int(tk::call({canvas, "create", "oval", c, c, c, c, "-fill", BACKGROUND, "-outline", ""})));
    for (int i = 0; i < geometry.star_segments; ++i)
        line_ids.push_back(tk::to_int(tk::call({canvas, "create", "line", c, c, c, c, "-fill", BACKGROUND, "-width", 5,
                                                "-capstyle", "round", "-joinstyle", "round"})));
    for (int id : dot_ids) dot_words_.emplace_back(id);
    for (int id : line_ids) line_words_.emplace_back(id);
    redraw_indicator();
    _animate_loop();
}

// The ring lives as long as the window; a test's ring that goes earlier takes its timer along.
CyberGlowIndicator::~CyberGlowIndicator() { tk::cancel(timer_); }

void CyberGlowIndicator::update_status(const std::string& text, bool active) {
    status_text = ascii_upper(text);
    is_active = active;
    if (!is_active) status_text = "READY";
    redraw_indicator();
}

void CyberGlowIndicator::set_simulation_mode(bool active) {
    is_simulating = active;
    if (!is_simulating) phases.angle_offset = 0.0;
    redraw_indicator();
}

void CyberGlowIndicator::_animate_loop() {
    tk::cancel(timer_);  // one chain of ticks
    timer_ = 0;
    const RingLook look = ring_look(is_active, is_simulating);
    const double speed = look == RingLook::simulating ? speed_factor(speed_text ? speed_text() : std::nullopt) : 0.0;
    advance_phases(phases, look, speed);
    redraw_indicator();  // a failing frame ends the animation: the timer is not re-armed
    timer_ = tk::after(TICK_MS, [this] { _animate_loop(); });
}

// Every item moves each frame; a colour or width is sent only when it differs from what the
// item shows, which leaves most of the dots' slow band and the star's dark path alone.
void CyberGlowIndicator::redraw_indicator() {
    fill_ring_frame(frame_, geometry, phases, is_active, is_simulating);
    const Verbs& v = verbs_;
    shown_dots_.resize(frame_.dots.size());
    shown_segments_.resize(frame_.segments.size());
    for (size_t i = 0; i < frame_.dots.size(); ++i) {
        const RingDot& d = frame_.dots[i];
        tk::call_obj({canvas_word_, v.coords, dot_words_[i], d.x1, d.y1, d.x2, d.y2});
        if (shown_dots_[i] == d.fill) continue;
        tk::call_obj({canvas_word_, v.itemconfigure, dot_words_[i], v.fill, d.fill, v.outline, v.none});
        shown_dots_[i] = d.fill;
    }
    for (size_t i = 0; i < frame_.segments.size(); ++i) {
        const RingSegment& s = frame_.segments[i];
        tk::call_obj({canvas_word_, v.coords, line_words_[i], s.x1, s.y1, s.x2, s.y2});
        if (shown_segments_[i].first == s.fill && shown_segments_[i].second == s.width) continue;
        tk::keep_color(s.fill);  // the rainbow comes round again: no round trip to the server then
        tk::call_obj({canvas_word_, v.itemconfigure, line_words_[i], v.fill, s.fill, v.width, s.width});
        shown_segments_[i] = {s.fill, s.width};
    }
}

}  // namespace korvelt
