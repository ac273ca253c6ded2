// The port selector: one row per port the scan accepts, each identifiable in the background,
// and the start of the installation on the chosen one.

#include "installer/port_selector.h"

#include <map>
#include <memory>

#include "dialogs/box_style.h"
#include "dialogs/messagebox.h"
#include "dialogs/theme_tables.h"
#include "installer/hardware_installer.h"
#include "tk/interp.h"
#include "tk/off_gui.h"
#include "tk/operation.h"
#include "ui/kit.h"
#include "util/convert.h"
#include "util/random.h"
#include "util/worker.h"

namespace korvelt {

namespace {

using dialogs::CYBER_COLORS;

// What the window's handlers share; their commands hold it, so it goes with the window.
struct Selector {
    HardwareInstaller& installer;
    ui::Widget main_window;
    std::vector<PortRecord> devices;
    std::map<std::string, std::string> port_mapping;  // row text -> port path
    ui::StringVar selected_port;
    ui::Toplevel port_win;
    std::vector<std::string> port_colors;
};

using SelectorPtr = std::shared_ptr<Selector>;

void follow_main_window(Selector& s) {
    if (!s.port_win.winfo_exists()) return;
    const ui::Widget& main = s.main_window;
    s.port_win.geometry(port_selector_geometry(main.winfo_rootx(), main.winfo_rooty(), main.winfo_width(),
                                               main.winfo_height()));
}

void select_port_effect(const Selector& s, ui::Frame row) {
    row.configure({{"fg_color", s.port_colors[random_index(s.port_colors.size())]}});
}

// On the GUI thread, once a detection has ended; nothing when the selector has gone.
void show_identification(const std::string& window_path, const std::string& label_path, const std::string& device,
                         const std::optional<ChipRecord>& record, const InstallerLog& log) {
    if (tk::call({"winfo", "exists", window_path}) != "1") return;
    ui::Label label = ui::Widget(label_path).as<ui::Label>();
    if (record) {
        const std::string name = record->name.empty() ? "Unbekannter ESP" : record->name;
        if (record->mac && !record->mac->empty()) {
            label.configure({{"text", "✅ " + name + "\n   MAC: " + *record->mac}, {"text_color", "#00FF66"}});
            log("✅ [USB] " + name + " MAC: " + *record->mac + " erkannt");
        } else {
            label.configure({{"text", "✅ " + name + " erkannt"}, {"text_color", "#00FF66"}});
            log("✅ [USB] " + name + " erkannt");
        }
    } else {
        label.configure({{"text", "❌ Kein ESP-Controller erkannt"}, {"text_color", "#FF4444"}});
        log("❌ [USB] Keine unterstützte ESP-Hardware auf " + device + " erkannt.");
    }
}

void identify_selected_port(const Selector& s, const std::string& display_value, const ui::Label& status_label) {
    HardwareInstaller& installer = s.installer;
    const auto it = s.port_mapping.find(display_value);
    if (it == s.port_mapping.end() || it->second.empty()) {
        installer.log("❌ [USB] Kein gültiger Port ausgewählt.");
        return;
    }
    const std::string device = it->second;
    // One user per port: a second detection or a running installation would fight over it.
    std::optional<serial::PortClaim> claim = serial::claim_port(device, "the identification");
    if (!claim) {
        installer.log("⚠️ [USB] " + device + " is in use by " + serial::port_user(device).value_or("another user") +
                      "; nothing was started.");
        return;
    }
    installer.log("🔍 [USB] Identifiziere Hardware auf " + device + "...");
    // Held by the worker until its detection has ended.
    auto held = std::make_shared<serial::PortClaim>(std::move(*claim));
    auto worker = [device, held, log = installer.logger(), pacing = installer.pacing, reporter = installer.reporter(),
                   window_path = s.port_win.path(), label_path = status_label.path()]() mutable {
        std::optional<ChipRecord> record;
        try {
            record = HardwareDetector(log, pacing).detect(device);
        } catch (...) {
            held.reset();
            throw;
        }
        held.reset();
        if (reporter)
            reporter->post([=](InstallerHost&) { show_identification(window_path, label_path, device, record, log); });
    };
    try {
        start_worker("port identification", std::move(worker));
    } catch (const std::exception& e) {
        installer.log(std::string("❌ [USB] Identification could not start: ") + e.what());
    }
}

// By value: destroying the window deletes the command that holds the caller's copy.
void start_flash_process(SelectorPtr s) {
    const std::string chosen = py_strip(s->selected_port.get());
    const auto it = s->port_mapping.find(chosen);
    if (chosen.empty() || it == s->port_mapping.end()) {
        // Over the selector, which stays above every other window.
        dialogs::showerror("Port Error", "Please select a Vantor controller first.", s->port_win);
        return;
    }
    const std::string device = it->second;
    HardwareInstaller& installer = s->installer;
    // Refused before the selector goes, so the user's choice is still there afterwards.
    if (installer.refuse_while_running()) return;
    ui::Toplevel window = s->port_win;
    window.destroy();  // the handlers' state goes with it; only copies are used from here
    try {
        installer.execute_installation(device);
    } catch (const std::exception& e) {
        installer.log(std::string("❌ Error in Setup: ") + e.what());
    }
}

// Returns whether the row's port is busy.
bool add_row(const SelectorPtr& s, const ui::Widget& list, const std::string& row_text) {
    const PortRecord* record = row_device(s->devices, row_text);
    const bool is_busy = record && record->busy;
    ui::Frame row(list, {{"fg_color", std::string(CYBER_COLORS["dark"])}, {"corner_radius", 8}});
    row.pack({{"fill", "x"}, {"padx", 30}, {"pady", 4}});
    ui::RadioButton radio(row, {{"text", row_text},
                                {"value", row_text},
                                {"variable", s->selected_port},
                                {"font", {"Consolas", 10}},
                                {"text_color", is_busy ? "#777777" : "#FFFFFF"},
                                {"fg_color", std::string(CYBER_COLORS["aqua"])},
                                {"hover_color", std::string(CYBER_COLORS["cyan"])},
                                {"state", is_busy ? "disabled" : "normal"},
                                {"command", [s, row] { select_port_effect(*s, row); }}});
    ui::Label status_label(row, {{"text", "⚪ Nicht identifiziert"},
                                 {"text_color", "#7777AA"},
                                 {"font", {"Consolas", 11}},
                                 {"justify", "left"}});
    ui::Options look{{"text", "🔍 IDENTIFY"},
                     {"fg_color", "#111111"},
                     {"hover_color", "#003333"},
                     {"border_color", "#00FFFF"},
                     {"text_color", "#00FFFF"},
                     {"state", "normal"}};
    if (is_busy)
        look = {{"text", "🔒 PORT BELEGT"},
                {"fg_color", "#222222"},
                {"hover_color", "#222222"},
                {"border_color", "#666666"},
                {"text_color", "#888888"},
                {"text_color_disabled", "#888888"},
                {"state", "disabled"}};
    ui::Button identify_button(row, {{"width", 125},
                                     {"height", 30},
                                     {"border_width", 1},
                                     {"font", {"Arial", 10, "bold"}},
                                     {"command", [s, row_text, status_label] {
                                          identify_selected_port(*s, row_text, status_label);
                                      }}});
    identify_button.configure(look);
    // The button is packed first, so a long row text squeezes the label, never the button.
    identify_button.pack({{"side", "right"}, {"padx", 10}, {"pady", 6}});
    radio.pack({{"side", "left"}, {"anchor", "w"}, {"padx", 15}, {"pady", 8}});
    status_label.pack({{"side", "left"}, {"padx", 10}, {"pady", 8}});
    return is_busy;
}

}  // namespace

std::string port_selector_geometry(int root_x, int root_y, int width, int height) {
    return dialogs::centred_geometry(root_x, root_y, width, height, PORT_SELECTOR_WIDTH, PORT_SELECTOR_HEIGHT);
}

void HardwareInstaller::open_port_selection_window() {
    if (!host_) throw std::logic_error("the port selector needs the main window");
    const ui::Widget main = host_->window();
    // Asking lsof about every port may take seconds; a setup started meanwhile opens no second selector.
    std::vector<PortRecord> devices;
    {
        const std::optional<tk::Operation> scan = tk::begin_operation(PORT_SCAN);
        if (!scan) {
            log(tk::refusal_line(INSTALLATION, ALREADY_INSTALLING));
            return;
        }
        devices = tk::run_off_gui([this] { return scan_usb_devices(); });
    }
    auto s = std::make_shared<Selector>(Selector{*this, main, std::move(devices), {}, ui::StringVar(""), {}, {}});
    std::vector<std::string> display_values;
    for (const PortRecord& record : s->devices) {
        const std::string text = port_row_text(record);
        s->port_mapping[text] = record.device;
        display_values.push_back(text);
    }
    if (display_values.empty()) {
        log("❌ [HARDWARE] No active Vantor controller (ID 303a / 10c4) detected on the USB bus!");
        dialogs::showerror("🔌 Hardware Error",
                           "No active Vantor controller was detected via USB!\n\nPlease check the USB cable connection "
                           "and make sure the controller is powered on.");
        return;
    }

    s->port_win = ui::Toplevel(main, {{"fg_color", "#13131F"}});
    s->port_win.title("🔌 Vantor Port Selector");
    s->port_win.geometry(
        port_selector_geometry(main.winfo_rootx(), main.winfo_rooty(), main.winfo_width(), main.winfo_height()));
    // Stays bound after the selector has gone, and then does nothing.
    std::weak_ptr<Selector> weak = s;
    ui::Widget(main).bind("<Configure>", [weak] {
        if (auto st = weak.lock()) follow_main_window(*st);
    });
    s->port_win.resizable(false, false);
    s->port_win.attributes("-topmost", true);

    ui::Label(s->port_win, {{"text", "HARDWARE INTERFACE SELECTOR"},
                            {"font", {"Consolas", 12, "bold"}},
                            {"text_color", "#00FFCC"}})
        .pack({{"pady", 15}});
    ui::Label(s->port_win, {{"text", "Erkannten Controller-Anschluss auswählen:"},
                            {"font", {"Consolas", 11}},
                            {"text_color", "#7777AA"}})
        .pack({{"pady", 5}});
    for (const char* name : {"aqua", "cyan", "neon_green", "violet", "orange", "blue"})
        s->port_colors.emplace_back(CYBER_COLORS[name]);

    // The start button is packed first so the rows, scrolling when there are many, never hide it.
    ui::Button start(s->port_win, {{"text", "🚀 Start Installation"},
                                   {"fg_color", "#00CC66"},
                                   {"text_color", "#13131F"},
                                   {"font", {"Consolas", 11, "bold"}},
                                   {"command", [s] { start_flash_process(s); }}});
    start.pack({{"side", "bottom"}, {"pady", 25}});
    ui::ScrollableFrame list(s->port_win, {{"fg_color", "#13131F"}});
    list.pack({{"fill", "both"}, {"expand", true}});
    // The first free row is chosen; setting the variable runs no row's command.
    std::optional<std::string> first_free;
    for (const std::string& text : display_values)
        if (!add_row(s, list, text) && !first_free) first_free = text;
    if (first_free) s->selected_port.set(*first_free);
}

}  // namespace korvelt
