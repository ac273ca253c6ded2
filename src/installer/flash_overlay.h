#pragma once
// The installation's progress panel over the main window: a title, a bar with its
// percentage and a status line. Phases set a target; the bar walks towards it one percent
// per 100 ms of running event loop, and each phase recolours the panel.

#include <optional>
#include <string>

#include "ui/frame.h"
#include "ui/label.h"
#include "ui/progress_bar.h"

namespace korvelt {

class FlashOverlay {
public:
    // Shown at once, near the top of `parent`.
    explicit FlashOverlay(const ui::Widget& parent);
    // Destroys the panel; its pending steps then do nothing.
    ~FlashOverlay();
    FlashOverlay(const FlashOverlay&) = delete;
    FlashOverlay& operator=(const FlashOverlay&) = delete;

    // "init", "detect", "firmware", "select_firmware", "download", "flash", "upload",
    // "network", "boot", "done"; any other name changes nothing.
    void phase(const std::string& name);
    // Clamped to 0..100; a non-empty status replaces the status line. Starts a step chain.
    void set_target_progress(double value, const std::optional<std::string>& status = std::nullopt);
    // Shows a percentage at once, leaving the stepping as it is.
    void set_progress(double value);
    // A CYBER_COLORS name; any other leaves the bar as it is.
    void set_progress_color(const std::string& color_name);
    void set_status(const std::string& text);
    void apply_random_theme();
    // One step of the walk towards the target.
    void animate_progress();

    // Placed at the top centre; hiding keeps the widgets and the stepping.
    void show();
    void hide();
    void deiconify() { show(); }
    void withdraw() { hide(); }
    void close() { hide(); }

    double current_progress = 0;
    double target_progress = 0;
    bool animating = false;

    ui::Frame panel;
    ui::Label label;
    ui::ProgressBar progress;
    ui::Label percent;
    ui::Label status;
};

}  // namespace korvelt
