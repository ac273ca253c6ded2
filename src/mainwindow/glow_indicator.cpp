#include "mainwindow/glow_indicator.h"

#include "mainwindow/ring_paint.h"
#include "ui/photo.h"
#include "util/ascii.h"

namespace korvelt {

namespace {

constexpr int TICK_MS = 16;

constexpr const char* BACKGROUND = "#141426";
constexpr ui::Rgb BACKGROUND_RGB{0x14, 0x14, 0x26};

}  // namespace

CyberGlowIndicator::CyberGlowIndicator(const ui::Widget& parent, int ring_size, SpeedText speed)
    : canvas(parent.child_path("ring")), size(ring_size), geometry(ring_geometry(ring_size)), speed_text(std::move(speed)) {
    tk::call({"canvas", canvas, "-width", size, "-height", size, "-background", BACKGROUND, "-highlightthickness", 0,
              "-borderwidth", 0});
    image = tk::call({"image", "create", "photo", "-width", size, "-height", size});
    tk::call({canvas, "create", "image", 0, 0, "-image", image, "-anchor", "nw"});
    redraw_indicator();
    _animate_loop();
}

// The ring lives as long as the window; a test's ring that goes earlier takes its timer along.
CyberGlowIndicator::~CyberGlowIndicator() {
    tk::cancel(timer_);
    ui::photo::remove(image);
}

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

// The slow idle motion often moves nothing by a whole pixel: such a frame costs no redisplay.
void CyberGlowIndicator::redraw_indicator() {
    fill_ring_frame(frame_, geometry, phases, is_active, is_simulating);
    paint_ring_frame(frame_, size, BACKGROUND_RGB, painted_);
    if (painted_.rgba == shown_.rgba) return;
    ui::photo::put(image, painted_);
    std::swap(painted_, shown_);
}

}  // namespace korvelt
