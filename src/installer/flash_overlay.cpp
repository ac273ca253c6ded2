/*
 * Shows installation progress as a panel with a title, a bar, a percentage and a status line. A
 * phase name is looked up in a table that supplies the target and the status text, and the bar
 * then climbs to the target through timer callbacks rather than jumping. The callbacks work on
 * current_progress, target_progress and animating, so a new target set midway redirects a climb
 * already running.
 */
#include "installer/flash_overlay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "dialogs/theme.h"
#include "dialogs/theme_tables.h"

namespace korvelt {

namespace {

using dialogs::CYBER_COLORS;

struct PhaseRow {
    std::string_view name;
    double target;
    std::string_view status;
    std::string_view color;  // a CYBER_COLORS name, or one it does not hold
};

// Targets never fall from one row to the next, so phases taken in this order never move the bar
// backwards. Two neighbouring rows share 30, where only the text and colours change.
constexpr std::array<PhaseRow, 10> PHASES{{
    {"init", 5, "Initializing installer...", "cyan"},
    {"detect", 15, "Detecting Vantor controller...", "blue"},
    {"select_firmware", 30, "Waiting for firmware selection...", "purple"},
    {"firmware", 30, "Loading firmware database...", "purple"},
    {"download", 40, "Downloading firmware...", "yellow"},
    {"flash", 70, "Flashing MicroPython firmware...", "orange"},
    {"upload", 90, "Uploading Korvelt system...", "green"},
    {"network", 96, "Configuring network...", "green"},
    {"boot", 99, "Waiting for controller startup...", "cyan"},
    {"done", 100, "Installation completed", "success"},
}};

double clamp_percent(double value) { return std::max(0.0, std::min(100.0, value)); }

ui::Font style_font(const dialogs::FontSpec& f) {
    return ui::Font(std::string(f.family), f.size, std::string(f.weight));
}

}  // namespace

FlashOverlay::FlashOverlay(const ui::Widget& parent)
    : panel(parent, {{"fg_color", std::string(dialogs::CYBER_PANEL.bg)},
                     {"corner_radius", 8},
                     {"width", 320},
                     {"height", 110},
                     {"border_width", 0}}) {
    label = ui::Label(panel, {{"text", "⚡ KORVELT INSTALLER ⚡"},
                              {"font", style_font(dialogs::CYBER_TITLE.font)},
                              {"text_color", std::string(dialogs::CYBER_TITLE.color)}});
    label.pack({{"pady", {12, 8}}});
    ui::Frame inner(panel, {{"fg_color", "transparent"}});
    inner.pack({{"pady", {2, 4}}});
    progress = ui::ProgressBar(inner, {{"width", 300},
                                       {"height", 18},
                                       {"fg_color", std::string(CYBER_COLORS["dark"])},
                                       {"progress_color", std::string(dialogs::CYBER_PROGRESS_GRADIENT[0])}});
    progress.pack();
    percent = ui::Label(inner, {{"text", "0 %"},
                                {"font", style_font(dialogs::CYBER_PROGRESS_TEXT.font)},
                                {"text_color", std::string(dialogs::CYBER_PROGRESS_TEXT.color)},
                                {"fg_color", "transparent"}});
    // Placed rather than packed, so the percentage lies centred over the bar and does not add to
    // the height of the inner frame.
    percent.place({{"relx", 0.5}, {"rely", 0.5}, {"anchor", "center"}});
    status = ui::Label(panel, {{"text", "Initializing installer..."},
                               {"font", ui::Font("Orbitron", 12, "normal")},
                               {"text_color", std::string(dialogs::CYBER_STATUS["normal"])}});
    status.pack({{"pady", {5, 8}}});
    panel.place({{"relx", 0.545}, {"rely", 0.01}, {"anchor", "n"}});
    panel.lift();
}

FlashOverlay::~FlashOverlay() { panel.destroy(); }

void FlashOverlay::phase(const std::string& name) {
    const auto row = std::find_if(PHASES.begin(), PHASES.end(), [&](const PhaseRow& r) { return r.name == name; });
    // An unknown name leaves the bar, the colours and the status as they were.
    if (row == PHASES.end()) return;
    set_progress_color(std::string(row->color));
    // The new theme's accent colours the bar, whatever the phase's own colour did.
    apply_random_theme();
    // The row's text is only a default: HardwareInstaller::overlay_step sets its own status
    // straight afterwards and replaces it.
    set_target_progress(row->target, std::string(row->status));
}

void FlashOverlay::set_target_progress(double value, const std::optional<std::string>& status_text) {
    target_progress = clamp_percent(value);
    // An absent or empty text keeps the status already shown.
    if (status_text && !status_text->empty()) set_status(*status_text);
    // Must be set before the call below, which returns at once while it is false.
    animating = true;
    // Every call starts one more chain; live chains share the fields and add up.
    animate_progress();
}

void FlashOverlay::animate_progress() {
    if (!animating) return;
    // One step adds one point and books the next for 100 ms later, so a single chain takes about
    // 1.5 s from 15 to 30. A target below the current value takes the other branch and is shown at
    // once, without a climb down.
    if (current_progress < target_progress) {
        current_progress += 1;
        set_progress(current_progress);
        panel.after(100, [this] { animate_progress(); });
    } else {
        current_progress = target_progress;
        set_progress(current_progress);
        // Also ends the other live chains, since each checks this flag at its next tick.
        animating = false;
    }
}

void FlashOverlay::set_progress(double value) {
    const double v = clamp_percent(value);
    // The bar takes a fraction and the label a whole number rounded down: 69.5 gives 0.695 and "69
    // %", so "100 %" appears only at the full value.
    progress.set(v / 100.0);
    percent.configure({{"text", std::to_string(static_cast<int>(std::floor(v))) + " %"}});
}

void FlashOverlay::set_progress_color(const std::string& color_name) {
    // A name the palette lacks keeps the present bar colour, which lets a phase row carry such a
    // name.
    if (CYBER_COLORS.contains(color_name))
        progress.configure({{"progress_color", std::string(CYBER_COLORS[color_name])}});
}

void FlashOverlay::set_status(const std::string& text) { status.configure({{"text", text}}); }

void FlashOverlay::apply_random_theme() {
    // One draw serves all four widgets, so their colours belong to the same theme. The percentage
    // label keeps its colour from the constructor.
    const dialogs::Theme theme = dialogs::random_theme();
    panel.configure({{"fg_color", theme.panel}});
    label.configure({{"text_color", theme.accent}});
    status.configure({{"text_color", theme.text}});
    progress.configure({{"progress_color", theme.accent}});
}

void FlashOverlay::show() {
    // Centres the panel, whereas the constructor puts it slightly to the right and higher.
    panel.place({{"relx", 0.5}, {"rely", 0.02}, {"anchor", "n"}});
    panel.lift();
}

// Takes the panel out of the layout without destroying it, so show can bring it back. The progress
// fields are untouched and a running climb is not stopped.
void FlashOverlay::hide() { panel.place_forget(); }

}  // namespace korvelt
