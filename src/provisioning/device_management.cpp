// The system-management window: built once and raised while it is open, centred over the
// main window and following it, with its status label filled by one check of the board.

#include "provisioning/device_management.h"

#include "dialogs/box_style.h"
#include "provisioning/board_status.h"
#include "ui/kit.h"
#include "util/worker.h"

namespace korvelt {

namespace {

constexpr const char* BACKGROUND = "#050505";

struct ActionButton {
    int row, column;
    const char* text;
    const char* hover;
    const char* colour;
    ui::Font font;
};

// One status check's outcome into its window's label, while that label is there.
void show_board_status(const std::string& label_path, const BoardIdentityReply& identity, const std::string& address,
                       DeviceManagementHost& host) {
    ui::Widget label(label_path);
    if (!label.winfo_exists()) return;
    if (identity.ok) {
        label.configure({{"text", status_online_text(identity, address)}});
        host.log_message("🔄 Device status refreshed.", "ok");
    } else {
        label.configure({{"text", status_error_text(identity.error)}});
        host.log_message("❌ Status refresh failed: " + identity.error, "err");
    }
}

}  // namespace

// One window: what its main-window handler needs, kept for as long as that handler is bound.
struct DeviceManagement::Opening {
    ui::Widget main_window;
    ui::Toplevel window;
    bool placing = false;  // the pending layout below may deliver further configure events

    // Over the main window's middle, keeping the size; every failure leaves it where it is.
    void center_system_management() {
        if (placing) return;
        placing = true;
        try {
            if (main_window.winfo_exists() && window.winfo_exists()) {
                const int x = main_window.winfo_rootx(), y = main_window.winfo_rooty();
                const int width = main_window.winfo_width(), height = main_window.winfo_height();
                window.update_idletasks();
                window.geometry(
                    dialogs::centred_position(x, y, width, height, window.winfo_width(), window.winfo_height()));
            }
        } catch (...) {
        }
        placing = false;
    }
};

DeviceManagement::DeviceManagement(DeviceManagementHost& app)
    : app_(app),
      self_(std::make_shared<DeviceManagement*>(this)),
      reporter_(std::make_shared<HostReporter<DeviceManagementHost>>(app)) {}

DeviceManagement::~DeviceManagement() { reporter_->detach(); }

void DeviceManagement::open_device_management() {
    if (!management_window.empty() && ui::Widget(management_window).winfo_exists()) {
        ui::Toplevel win = ui::Widget(management_window).as<ui::Toplevel>();
        if (win.state() == "iconic") win.deiconify();
        win.lift();
        win.focus_force();
        return;
    }
    build_window();
}

void DeviceManagement::build_window() {
    auto opening = std::make_shared<Opening>();
    opening->main_window = app_.window();
    ui::Toplevel win(opening->main_window, {{"fg_color", BACKGROUND}});
    opening->window = win;
    management_window = win.path();
    win.title("⚙️ SYSTEM MANAGEMENT");
    win.geometry("520x580");
    win.transient(opening->main_window);

    std::weak_ptr<DeviceManagement*> weak = self_;
    win.protocol("WM_DELETE_WINDOW", [weak, win]() mutable {
        if (auto self = weak.lock()) (*self)->management_window.clear();
        win.destroy();
    });
    // Stays bound after the window has gone, and then does nothing.
    ui::Widget(opening->main_window).bind("<Configure>", [opening] { opening->center_system_management(); });
    win.after(10, [opening] { opening->center_system_management(); });

    ui::Label(win, {{"text", "⚙️ VANTOR SYSTEM MANAGEMENT"},
                    {"font", ui::Font("Arial", 22, "bold")},
                    {"text_color", "#00FFFF"}})
        .pack({{"pady", {25, 5}}});
    ui::Label(win, {{"text", "DEVICE CONTROL INTERFACE"}, {"font", ui::Font("Arial", 12)}, {"text_color", "#666666"}})
        .pack();
    device_status_label = ui::Label(win, {{"text", STATUS_CHECKING},
                                          {"font", ui::Font("Arial", 13)},
                                          {"text_color", "#00FFFF"},
                                          {"justify", "left"}});
    device_status_label.pack({{"pady", 10}});

    ui::Frame button_frame(win, {{"fg_color", BACKGROUND}});
    button_frame.pack({{"pady", 10}});
    // Each button that closes the window closes it first; the operation then runs at once.
    auto closing_first = [weak, win](std::function<void(DeviceManagement&)> operation) {
        return [weak, win, operation]() mutable {
            win.destroy();
            if (auto self = weak.lock()) operation(**self);
        };
    };
    const ui::Command commands[] = {
        closing_first([](DeviceManagement& m) { m.repair_firmware(); }),
        [weak, path = win.path()] {
            if (auto self = weak.lock()) (*self)->refresh_after_close(path);
        },
        closing_first([](DeviceManagement& m) { m.app_.open_wifi_popup(); }),
        closing_first([](DeviceManagement& m) { m.soft_reset(); }),
    };
    const ActionButton buttons[] = {
        {0, 0, "🛠 REPAIR FIRMWARE", "#332200", "#FF9900", ui::Font("Arial", 13)},
        {1, 0, "🔄 REFRESH STATUS", "#003333", "#00FFFF", ui::Font("Arial", 12, "bold")},
        {0, 1, "📡 CHANGE WLAN", "#003333", "#00FFFF", ui::Font("Arial", 13)},
        {1, 1, "🔄 SOFT RESET", "#330033", "#FF00FF", ui::Font("Arial", 13)},
    };
    for (size_t i = 0; i < std::size(buttons); ++i) {
        const ActionButton& b = buttons[i];
        ui::Button(button_frame, {{"text", b.text},
                                  {"width", 240},
                                  {"height", 38},
                                  {"fg_color", "#111111"},
                                  {"hover_color", b.hover},
                                  {"text_color", b.colour},
                                  {"border_color", b.colour},
                                  {"border_width", 1},
                                  {"font", b.font},
                                  {"command", commands[i]}})
            .grid({{"row", b.row}, {"column", b.column}, {"padx", 10}, {"pady", 8}});
    }
    ui::Button(win, {{"text", "✖ CLOSE"},
                     {"width", 180},
                     {"height", 35},
                     {"fg_color", "#222222"},
                     {"hover_color", "#444444"},
                     {"font", ui::Font("Arial", 12)},
                     {"command", [win]() mutable { win.destroy(); }}})
        .pack({{"pady", 25}});

    check_status();
}

// Once per opening: offline at once without an address, else one request on a worker
// whose outcome is written only while this window's label is still there.
void DeviceManagement::check_status() {
    const std::optional<std::string> address = app_.controller_ip();
    if (!is_controller_address(address)) {
        device_status_label.configure({{"text", status_offline_text()}});
        return;
    }
    // The worker keeps only the label's path: no widget handle may end on its thread.
    const std::string label = device_status_label.path();
    try {
        start_worker("board status", [reporter = reporter_, label, address = *address] {
            const BoardIdentityReply identity = fetch_board_identity(address);
            reporter->post([label, identity, address](DeviceManagementHost& host) {
                show_board_status(label, identity, address, host);
            });
        });
    } catch (const std::system_error& e) {
        BoardIdentityReply no_worker;
        no_worker.error = e.what();
        show_board_status(label, no_worker, *address, app_);
    }
}

}  // namespace korvelt
