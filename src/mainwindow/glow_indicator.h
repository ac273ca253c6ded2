#pragma once
// The toolbar's status ring: a glowing circle that shows whether the studio is busy.

#include <string>

#include "ui/widget.h"

namespace korvelt {

class CyberGlowIndicator {
public:
    CyberGlowIndicator(const ui::Widget& master, int size = 75);

    // Records the state (upper case, or "READY" when not active) and redraws the ring.
    void update_status(const std::string& text, bool active = false);
    // The simulation's own look while the day plays; switching it off resets the rotation.
    void set_simulation_mode(bool active);

    std::string canvas;
    int size;
    std::string state = "READY";
    bool active = false;
    bool simulating = false;
    double rotation = 0.0;

private:
    void draw();
};

}  // namespace korvelt
