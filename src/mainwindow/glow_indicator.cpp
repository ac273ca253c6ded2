#include "mainwindow/glow_indicator.h"

#include "mainwindow/ring_paint.h"
#include "util/ascii.h"

namespace korvelt {

namespace {

constexpr int TICK_MS = 16;

constexpr ui::Rgb BACKGROUND_RGB{0x14, 0x14, 0x26};

}  // namespace

CyberGlowIndicator::CyberGlowIndicator(const ui::Widget& parent, int ring_size, SpeedText speed)
    : canvas(parent.child_path("ring")), size(ring_size), geometry(ring_geometry(ring_size)), speed_text(std::move(speed)) {
    window_ = std::make_unique<ui::PixelWindow>(canvas, size, size);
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

void CyberGlowIndicator::redraw_indicator() {
    fill_ring_frame(frame_, geometry, phases, is_active, is_simulating);
    paint_ring_frame(frame_, size, BACKGROUND_RGB, painted_);
    window_->put(painted_);
}

}  // namespace korvelt
