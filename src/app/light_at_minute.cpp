// Showing the light of the edited profile at one minute: channel bars, cursor, monitor.

#include <cmath>
#include <stdexcept>

#include "app/vantor_app.h"
#include "editor/day_schedule_editor.h"
#include "model/channels.h"
#include "slots/channel_bars.h"
#include "util/console.h"

namespace korvelt {

namespace {

// "42%" for 42.9: the whole part of a level.
std::string percent_text(double level) {
    // Infinities, NaN and magnitudes from 1e15 up are refused before the cast, because converting
    // a double that does not fit into long long is undefined.
    if (!std::isfinite(level) || std::fabs(level) >= 1e15) throw std::range_error("level out of range");
    return std::to_string(static_cast<long long>(level)) + "%";
}

}  // namespace

// Levels come from brightness_override if given, else from the active mode, and both pass through
// get_acclimatized_brightness before they are shown. With no active mode the override is ignored
// and the displays go to zero.
void VantorApp::handle_timeline_simulation_moved(double minute, std::optional<std::vector<double>> brightness_override) {
    auto move_cursor = [&] {
        if (!curve_editor) return;
        curve_editor->_sim_x = curve_editor->_tx(minute);
        curve_editor->redraw();
    };
    // Bars and labels are paired by index, so the shorter list sets the limit.
    const size_t monitor_size = std::min(monitor_bars.size(), monitor_pct_labels.size());

    if (!active_mode) {
        try {
            if (bars_widget) bars_widget->set_all_brightness(std::vector<double>(NUM_CH, 0.0));
        } catch (const std::exception&) {
        }
        // A separate try from the one above, so a failure in the channel bars still lets the
        // monitor be zeroed and the cursor move.
        try {
            for (size_t i = 0; i < monitor_size && i < static_cast<size_t>(NUM_CH); ++i) {
                monitor_bars[i].set(0.0);
                monitor_pct_labels[i].configure({{"text", "0%"}});
            }
        } catch (const std::exception&) {
        }
        move_cursor();
        return;
    }

    try {
        std::vector<double> live_brightness;
        if (brightness_override) {
            live_brightness = std::move(*brightness_override);
        } else {
            const std::vector<int> levels = active_mode->get_brightness_at(minute);
            live_brightness.assign(levels.begin(), levels.end());
        }
        live_brightness = get_acclimatized_brightness(live_brightness);
        if (bars_widget) bars_widget->set_all_brightness(live_brightness);
        // The cursor moves before the monitor is filled, so a level that percent_text rejects
        // still leaves it at the new minute.
        move_cursor();
        for (size_t i = 0; i < monitor_size && i < static_cast<size_t>(NUM_CH) && i < live_brightness.size(); ++i) {
            const double pct_val = live_brightness[i];
            // The bar takes a fraction and keeps the decimals: 42.9 sets 0.429 while the label
            // reads "42%".
            monitor_bars[i].set(pct_val / 100.0);
            monitor_pct_labels[i].configure({{"text", percent_text(pct_val)}});
        }
    } catch (const std::exception& e) {
        console::line(std::string("[DEBUG] Fehler beim Berechnen der Live-Helligkeit: ") + e.what());
    }
}

}  // namespace korvelt
