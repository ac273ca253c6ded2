#include "mainwindow/glow_indicator.h"

#include <algorithm>
#include <cctype>

#include "tk/interp.h"

namespace korvelt {

CyberGlowIndicator::CyberGlowIndicator(const ui::Widget& master, int ring_size) : size(ring_size) {
    canvas = master.child_path("ring");
    tk::call({"canvas", canvas, "-width", size, "-height", size, "-highlightthickness", 0, "-background",
              "#141426"});
    draw();
}

void CyberGlowIndicator::update_status(const std::string& text, bool is_active) {
    std::string upper = text;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    state = is_active ? upper : "READY";
    active = is_active;
    draw();
}

void CyberGlowIndicator::set_simulation_mode(bool is_simulating) {
    simulating = is_simulating;
    if (!simulating) rotation = 0.0;
    draw();
}

void CyberGlowIndicator::draw() {
    tk::call({canvas, "delete", "all"});
    const char* colour = active ? "#FFBB22" : "#00FFCC";
    const int pad = 8;
    tk::call({canvas, "create", "oval", pad, pad, size - pad, size - pad, "-outline", colour, "-width", 3});
    tk::call({canvas, "create", "oval", pad + 10, pad + 10, size - pad - 10, size - pad - 10, "-outline",
              simulating ? "#00CC66" : "#1f3f3f", "-width", 2});
}

}  // namespace korvelt
