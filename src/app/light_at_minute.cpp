// Showing the light of the edited profile at one minute: channel bars, cursor, monitor.

#include <cstdio>

#include "app/vantor_app.h"
#include "editor/day_schedule_editor.h"
#include "model/channels.h"
#include "slots/channel_bars.h"
#include "util/console.h"

namespace korvelt {

void VantorApp::handle_timeline_simulation_moved(double minute, std::optional<std::vector<int>> brightness_override) {
    std::vector<int> levels(NUM_CH, 0);
    try {
        if (brightness_override)
            levels = *brightness_override;
        else if (active_mode)
            levels = active_mode->get_brightness_at(minute);
    } catch (const std::exception& e) {
        char at[32];
        std::snprintf(at, sizeof at, "%.1f", minute);
        console::line(std::string("[SIM] light at minute ") + at + " failed: " + e.what());
        levels.assign(NUM_CH, 0);
    }
    if (bars_widget) bars_widget->set_levels(levels);
    if (curve_editor) {
        curve_editor->set_sim_position(minute);
        curve_editor->redraw();
    }
}

}  // namespace korvelt
