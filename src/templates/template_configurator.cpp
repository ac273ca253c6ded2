/*
 * Opens a dialog of sliders and check boxes for one profile and rebuilds that profile when its
 * button is pressed. Opening settles the target first, then fills the peak sliders from its steps
 * and keeps the widgets needed later in a shared record. Slider positions go through the same
 * rounding for the labels and for saving, so the saved number is the one shown. The profile
 * switches are read back by searching the window for check boxes, which makes their captions part
 * of the logic.
 */
#include "templates/template_configurator.h"

#include <algorithm>
#include <cmath>

#include "model/channels.h"
#include "templates/biotope_templates.h"
#include "templates/quick_template.h"
#include "ui/button.h"
#include "ui/check_box.h"
#include "ui/frame.h"
#include "ui/label.h"
#include "util/ascii.h"
#include "util/console.h"

namespace korvelt {

namespace {

// `steps` counts the intervals, not the positions: 240 to 660 in 28 steps moves by 15 minutes, 0
// to 100 in 20 steps by 5 percent.
struct Range {
    long long from, to;
    int steps;
};
constexpr Range SUNRISE{240, 660, 28}, SUNSET{1080, 1410, 22}, LEVEL{0, 100, 20};
// The time sliders start here for every profile; the target's own step times are not read.
constexpr long long SUNRISE_START = 390, SUNSET_END = 1290;
// Slider start for a channel whose peak is 0. Applied untouched, it gives that channel a peak of
// 50.
constexpr int UNLIT_CHANNEL_START = 50;
constexpr const char* FALLBACK_BAR_COLOUR = "#3399FF";
const char* const CHANNEL_CAPTIONS[NUM_CH] = {"K1 (ColdWhite)", "K2 (WarmWhite)", "K3 (Red)", "K4 (Green)", "K5 (Blue)"};

long long read_step(const ui::Slider& slider, const Range& range) {
    return step_value(slider.get(), range.from, range.to, range.steps);
}

std::string percent_text(long long value) { return std::to_string(value) + "%"; }

// A given profile wins and the project is left alone. Without one, the first slot bearing the
// template's name is taken, since names need not be unique.
ModePtr choose_target(TemplatesHost& host, const std::string& template_key, const ModePtr& active_mode_override) {
    if (active_mode_override) {
        console::line("[📡 Context: Left Slot] Editing active instance: '" + active_mode_override->name + "'");
        return active_mode_override;
    }
    // This creates or selects the slot before the dialog exists, so closing the dialog without
    // applying does not undo it.
    apply_quick_template(host, template_key);
    const std::string slot_name = template_slot_name(template_key);
    ModePtr target;
    for (const ModePtr& mode : host.slot_project().modes)
        if (mode->name == slot_name) {
            target = mode;
            break;
        }
    if (!target) target = host.active_mode();
    console::line("[📡 Context: Right Preset] Editing standard raw template: '" + slot_name + "'");
    return target;
}

// One grid row: caption, a stepped slider set to `start`, and a label with the slider's
// value that the slider rewrites as it moves (its command is set after the start value).
ui::Slider slider_row(const ui::Widget& grid, int row, const ui::Value& pady, const std::string& text,
                      const char* caption_colour, const std::string& bar_colour, const char* value_colour,
                      const Range& range, double start, std::string (*value_text)(long long)) {
    ui::Label(grid, {{"text", text}, {"font", {"Consolas", 11}}, {"text_color", caption_colour}, {"width", 120}, {"anchor", "w"}})
        .grid({{"row", row}, {"column", 0}, {"padx", 5}, {"pady", pady}, {"sticky", "w"}});
    ui::Slider slider(grid, {{"from", range.from},
                             {"to", range.to},
                             {"number_of_steps", range.steps},
                             {"width", 200},
                             {"progress_color", bar_colour}});
    slider.set(start);
    slider.grid({{"row", row}, {"column", 1}, {"padx", 5}, {"pady", pady}});
    // The text comes from the slider rounded to a step, not from `start`: a peak of 12 shows as
    // 10%, and 10 is also what an untouched slider saves.
    ui::Label label(grid, {{"text", value_text(read_step(slider, range))},
                           {"font", {"Consolas", 11, "bold"}},
                           {"text_color", value_colour},
                           {"width", 55}});
    label.grid({{"row", row}, {"column", 2}, {"padx", 5}, {"pady", pady}});
    // Label, range and formatter are captured by value because the command runs after this
    // function has returned.
    slider.configure({{"command", [label, range, value_text](double v) mutable {
                           label.configure({{"text", value_text(step_value(v, range.from, range.to, range.steps))}});
                       }}});
    return slider;
}

ui::CheckBox switch_box(const ui::Widget& parent, const char* text, const ui::BooleanVar& variable) {
    return ui::CheckBox(parent, {{"text", text},
                                 {"font", {"Consolas", 10}},
                                 {"text_color", "#E8E8F0"},
                                 {"fg_color", "#00CC66"},
                                 {"hover_color", "#009955"},
                                 {"variable", variable}});
}

// A bound variable takes precedence over the box's own state. A widget with no variable that is
// not a ui::CheckBox counts as off.
bool box_state(const ui::Widget& box) {
    const ui::Value variable = box.cget("variable");
    if (variable.is<ui::Variable>() && !variable.variable().empty()) return ui::BooleanVar(variable.variable()).get();
    return box.is<ui::CheckBox>() && box.as<ui::CheckBox>().get();
}

// Goes depth first through the children, so boxes nested in frames are found too. A switch without
// a matching box keeps the value it came in with, and a caption holding words of both kinds sets
// both switches.
void walk_switch_boxes(const ui::Widget& parent, ProfileSwitches& switches) {
    for (const ui::Widget& child : parent.winfo_children()) {
        if (ascii_lower(child.kind()).find("checkbox") != std::string::npos) {
            const std::string text = ascii_lower(child.cget("text").str());
            const bool state = box_state(child);
            if (text.find("fade") != std::string::npos || text.find("fading") != std::string::npos) switches.fade = state;
            if (text.find("weather") != std::string::npos || text.find("sync") != std::string::npos)
                switches.weather = state;
        }
        walk_switch_boxes(child, switches);
    }
}

}  // namespace

long long step_value(double value, long long from, long long to, int steps) {
    // Guards the divisions below; without steps or with an empty range the value is merely
    // truncated.
    if (steps <= 0 || from == to) return static_cast<long long>(value);
    const double fraction = (value - static_cast<double>(from)) / static_cast<double>(to - from);
    // On the sunrise slider 397 lies at index 10.47, which rounds to 10 and gives 390, while 398
    // rounds to 11 and gives 405. Clamping brings values outside the range to its nearer end.
    const long long index = std::clamp<long long>(std::llround(fraction * steps), 0, steps);
    // Multiplying before dividing makes the last index land exactly on `to`, even where the range
    // does not divide evenly by `steps`.
    return from + index * (to - from) / steps;
}

ProfileSwitches read_switch_boxes(const ui::Widget& parent) {
    ProfileSwitches switches;
    walk_switch_boxes(parent, switches);
    return switches;
}

// The apply command holds `host` by reference, so the host must outlive the window.
ConfiguratorWindowPtr open_template_config_popup(TemplatesHost& host, const std::string& template_key,
                                                 const ModePtr& active_mode_override) {
    const ModePtr target = choose_target(host, template_key, active_mode_override);
    // Tested before any widget is made. A quick template applied on the way here stays applied.
    if (!target || target->steps.empty()) return nullptr;
    const std::vector<int> peaks = channel_peaks(target->steps);
    const std::vector<std::string>& colours = host.slot_project().ch_colors;

    auto w = std::make_shared<ConfiguratorWindow>();
    w->target = target;
    w->template_key = template_key;
    w->var_fade.set(target->fades_smoothly());
    const ui::BooleanVar var_weather(target->syncs_weather());  // kept by its check box

    ui::Toplevel popup(host.window(), {{"fg_color", "#13131F"}});
    w->popup = popup;
    popup.title("⚙️ Interactive Template Configurator");
    popup.geometry("540x600");
    popup.resizable(false, false);
    // Tk-style grabs need a window that is already on screen, so pending events are handled before
    // the grab is asked for.
    popup.update();
    popup.grab_set();  // without the grab the dialog still works

    ui::Label(popup, {{"text", "DYNAMIC PARAMETER MATRIX: " + target->name},
                      {"font", {"Consolas", 12, "bold"}},
                      {"text_color", "#FFBB22"}})
        .pack({{"anchor", "w"}, {"padx", 25}, {"pady", {15, 0}}});
    ui::Label(popup, {{"text", "Adjust photoperiod timestamps and maximum channel intensities below:"},
                      {"font", {"Consolas", 10}},
                      {"text_color", "#7777AA"}})
        .pack({{"anchor", "w"}, {"padx", 25}, {"pady", 2}});

    ui::Frame container(popup, {{"fg_color", "#0F0F1E"}, {"corner_radius", 6}});
    container.pack({{"fill", "both"}, {"expand", true}, {"padx", 25}, {"pady", 10}});
    ui::Frame times(container, {{"fg_color", "transparent"}});
    times.pack({{"fill", "x"}, {"padx", 15}, {"pady", {10, 5}}});
    w->sl_start = slider_row(times, 0, 0, "🌅 Sunrise Start:", "#00FFCC", "#00FFCC", "#00FFCC", SUNRISE, SUNRISE_START,
                             clock_text);
    w->sl_end = slider_row(times, 1, ui::Value(6, 0), "🌌 Sunset End:", "#FF4444", "#FF4444", "#FF4444", SUNSET,
                           SUNSET_END, clock_text);
    ui::Frame(container, {{"height", 1}, {"fg_color", "#2B2B3C"}}).pack({{"fill", "x"}, {"padx", 15}, {"pady", 10}});

    for (int k = 0; k < NUM_CH; ++k) {
        ui::Frame row(container, {{"fg_color", "transparent"}});
        row.pack({{"fill", "x"}, {"padx", 15}, {"pady", 2}});
        // The project may hold fewer colours than there are channels; the rest get the fallback.
        const std::string bar = static_cast<size_t>(k) < colours.size() ? colours[k] : FALLBACK_BAR_COLOUR;
        // The sliders are appended in channel order, and saving relies on that, since it turns
        // their positions in the vector straight into K1..K5.
        w->channel_sliders.push_back(slider_row(row, 0, 0, CHANNEL_CAPTIONS[k], "#E8E8F0", bar, "#FFFFFF", LEVEL,
                                                peaks[k] > 0 ? peaks[k] : UNLIT_CHANNEL_START, percent_text));
    }

    ui::Frame switches(popup, {{"fg_color", "transparent"}});
    switches.pack({{"fill", "x"}, {"padx", 25}, {"pady", {5, 10}}});
    // The words "Fading" here and "Weather" or "Sync" below are what read_switch_boxes looks for;
    // a caption without them would leave its switch off on saving.
    switch_box(switches, "🌓 Smooth Fading (5s)", w->var_fade).pack({{"side", "left"}, {"padx", {15, 20}}});
    switch_box(switches, "🛰️ Real-Time Weather Sync", var_weather).pack({{"side", "left"}, {"padx", 15}});

    // The window owns its record through this command; it goes with the window.
    ui::Button(popup, {{"text", "💾 Apply Parameter Matrix"},
                       {"font", {"Consolas", 11, "bold"}},
                       {"fg_color", "#00CC66"},
                       {"hover_color", "#009955"},
                       {"text_color", "#13131F"},
                       {"height", 32},
                       {"command", [&host, w] { save_modified_preset_matrix(host, *w); }}})
        .pack({{"fill", "x"}, {"padx", 25}, {"pady", {5, 15}}});
    return w;
}

void save_modified_preset_matrix(TemplatesHost& host, const ConfiguratorWindow& window) {
    PresetMatrix matrix{read_step(window.sl_start, SUNRISE), read_step(window.sl_end, SUNSET), {}};
    for (const ui::Slider& slider : window.channel_sliders)
        matrix.peaks.push_back(static_cast<int>(read_step(slider, LEVEL)));
    // The fade box is used twice: its variable gives the flag of each new step, and the search
    // below gives the profile's switch.
    const bool step_fade = window.var_fade.get();
    const ProfileSwitches switches = read_switch_boxes(window.popup);
    apply_preset_matrix(host, window.target, window.template_key, matrix, step_fade, switches);
    // A handle of its own, because destroying the popup can release the command that owns
    // `window`; nothing may be read from `window` after that.
    ui::Toplevel popup = window.popup;
    popup.destroy();
}

}  // namespace korvelt
