#pragma once
// The toolbar's status ring: 64 glowing dots around a five-pointed star of 50 segments on a
// small square canvas, animated every 16 ms for the life of the window. It shows no text:
// its motion tells idle, busy with an action, or playing the simulated day. Each frame is
// painted into pixels the way a canvas would draw its 114 items, and only a frame that
// differs from the one shown goes to the screen, straight onto the ring's window.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "mainwindow/ring_frame.h"
#include "tk/events.h"
#include "ui/pixel_window.h"
#include "ui/raster.h"
#include "ui/widget.h"

namespace korvelt {

class CyberGlowIndicator {
public:
    // The speed selection's text while the day plays ("x64"), or nothing.
    using SpeedText = std::function<std::optional<std::string>()>;

    CyberGlowIndicator(const ui::Widget& parent, int size = 75, SpeedText speed_text = {});
    ~CyberGlowIndicator();
    CyberGlowIndicator(const CyberGlowIndicator&) = delete;
    CyberGlowIndicator& operator=(const CyberGlowIndicator&) = delete;

    // Busy with `text` in upper case while `active`, else idle as "READY"; shows at once.
    // The latest call wins.
    void update_status(const std::string& text, bool active = false);
    // The simulating look while the day plays; switching it off puts the light back at the
    // star's first vertex.
    void set_simulation_mode(bool active = false);

    // One tick: phases advanced for the look, a frame drawn, the next tick armed in 16 ms.
    void _animate_loop();
    // Paints the frame of the fields and shows it when it differs from the one shown. The
    // frame is a pure function of the fields.
    void redraw_indicator();

    std::string canvas;  // the ring's window (Tk path)
    int size;
    RingGeometry geometry;
    RingPhases phases;
    std::string status_text = "READY";
    bool is_active = false;
    bool is_simulating = false;
    SpeedText speed_text;

private:
    std::unique_ptr<ui::PixelWindow> window_;
    RingFrame frame_;
    ui::raster::Pixels painted_;
    tk::TimerId timer_ = 0;
};

}  // namespace korvelt
