// The Wi-Fi dialog: the network's name and pass phrase for a board, built hidden and shown
// modal a moment later, centred over the main window and following it; and its confirm
// button, which remembers the values and hands them on. Every button works on its own
// dialog's fields.

#include "provisioning/wifi_dialog.h"

#include <algorithm>
#include <utility>

#include "dialogs/box_style.h"
#include "provisioning/wifi_dialog_state.h"
#include "provisioning/wifi_record.h"
#include "tk/callbacks.h"
#include "tk/operation.h"
#include "util/convert.h"

namespace korvelt {

namespace {

using Dialog = HardwareNetworkManager::WifiDialog;

void place(const Dialog& d) {
    const ui::Widget& main = d.main_window;
    d.popup.as<ui::Toplevel>().geometry(
        wifi_dialog_geometry(main.winfo_rootx(), main.winfo_rooty(), main.winfo_width(), main.winfo_height()));
}

void follow_main_window(const Dialog& d) {
    if (!d.popup.winfo_exists()) return;
    place(d);
}

void reveal_window(Dialog& d) {
    if (!d.popup.winfo_exists()) return;
    place(d);
    d.popup.deiconify();
    d.popup.grab_set();
    d.popup.focus_force();
    d.popup.update();
}

ui::Label field_label(const ui::Widget& parent, const std::string& text) {
    ui::Label label(parent, {{"text", text}, {"font", {"Consolas", 11}}, {"text_color", "#7777AA"}});
    label.pack({{"anchor", "w"}, {"padx", 40}});
    return label;
}

// A button that runs `action` for its own dialog, while the dialog and its manager stand.
ui::Button action_button(const ui::Widget& parent, const std::string& text, const std::string& face,
                         const std::string& text_colour, std::weak_ptr<Dialog> dialog,
                         std::function<void(HardwareNetworkManager&, const std::shared_ptr<Dialog>&)> action) {
    return ui::Button(parent, {{"text", text},
                               {"font", {"Consolas", 11, "bold"}},
                               {"fg_color", face},
                               {"text_color", text_colour},
                               {"command", [dialog, action] {
                                    const std::shared_ptr<Dialog> d = dialog.lock();
                                    if (!d) return;
                                    if (HardwareNetworkManager* m = d->manager_now()) action(*m, d);
                                }}});
}

}  // namespace

std::string wifi_dialog_geometry(int root_x, int root_y, int width, int height) {
    return dialogs::centred_geometry(root_x, root_y, width, height, WIFI_DIALOG_WIDTH, WIFI_DIALOG_HEIGHT);
}

void HardwareNetworkManager::open_wifi_popup() {
    auto d = std::make_shared<WifiDialog>();
    d->manager = self_;
    d->main_window = app_.window();
    d->popup = ui::Toplevel(d->main_window, {{"fg_color", "#13131F"}});
    ui::Toplevel& popup = d->popup;
    popup.title(WIFI_DIALOG_TITLE);
    place(*d);
    popup.resizable(false, false);
    popup.withdraw();  // nothing shows while it is built
    popup.transient(d->main_window);
    // Stays bound after the dialog has gone, and then does nothing.
    const std::weak_ptr<WifiDialog> weak = d;
    ui::Widget(d->main_window).bind("<Configure>", [weak] {
        if (auto st = weak.lock()) follow_main_window(*st);
    });
    // Closed without a hand-off: whoever waits for the values must hear of it. Bound in Tk
    // itself, since the kit forgets a widget before its own <Destroy> handlers would run;
    // this binding holds the opening's state and goes with the window.
    const std::string path = popup.path();
    const std::string on_destroy = tk::bind(path, "<Destroy>", {"%W"}, [d, path](const tk::Args& a) {
        if (a.empty() || a[0] != path) return;
        const bool handed_over = std::exchange(d->handed_over, true);  // said once
        HardwareNetworkManager* m = d->manager_now();
        if (!m) return;
        m->forget_dialog(*d);
        if (!handed_over && m->on_dialog_closed) m->on_dialog_closed();
    });
    tk::delete_with_widget(path, {on_destroy});

    ui::Label(popup, {{"text", "HARDWARE NETWORK PROVISIONING"},
                      {"font", {"Consolas", 14, "bold"}},
                      {"text_color", "#00FFCC"}})
        .pack({{"pady", 20}});
    field_label(popup, "Network SSID (WLAN Name):");
    d->network_box = ui::ComboBox(popup, {{"values", ui::StringList{WIFI_SCAN_PLACEHOLDER}},
                                          {"variable", d->network},
                                          {"width", 370},
                                          {"font", {"Consolas", 11}},
                                          {"fg_color", "#0F0F1E"},
                                          {"border_color", "#22223A"},
                                          // A pick asks for its network's pass phrase at once.
                                          {"command", [weak](const std::string&) {
                                               const auto st = weak.lock();
                                               if (!st) return;
                                               if (HardwareNetworkManager* m = st->manager_now()) m->look_up_wanted_key(st);
                                           }}});
    d->network_box.pack({{"pady", {0, 15}}});
    // This dialog's own scan: its names come back here, never to a later dialog.
    action_button(popup, "📡 SCAN NETWORKS", "#0066FF", "white", weak,
                  [](HardwareNetworkManager& m, const std::shared_ptr<WifiDialog>& st) { m.scan_into(st); })
        .pack({{"pady", 5}});
    field_label(popup, "WPA2 Pre-Shared Key (Passwort):");
    d->key_box = ui::Entry(popup, {{"show", "*"},
                                   {"width", 370},
                                   {"font", {"Consolas", 11}},
                                   {"fg_color", "#0F0F1E"},
                                   {"border_color", "#22223A"}});
    d->key_box.pack({{"pady", {0, 25}}});
    d->key_box.on_text_change([weak](const std::string&) {
        if (const auto st = weak.lock()) key_changed(st);
    });
    d->network.trace([weak] {
        if (const auto st = weak.lock()) network_changed(st);
    });
    combo_ssid = d->network_box;
    entry_key = d->key_box;
    dialogs_.push_back(d);
    prefill_from_desktop(d);
    action_button(popup, "⚡ PROVISION & SAVE HARDWARE", "#00CC66", "#13131F", weak,
                  [](HardwareNetworkManager& m, const std::shared_ptr<WifiDialog>& st) { m.provision(st); })
        .pack({{"pady", 15}});

    popup.after(150, [weak] {
        if (auto st = weak.lock()) reveal_window(*st);
    });
}

std::shared_ptr<HardwareNetworkManager::WifiDialog> HardwareNetworkManager::latest_dialog() const {
    for (auto it = dialogs_.rbegin(); it != dialogs_.rend(); ++it)
        if (auto d = it->lock(); d && !d->handed_over && d->popup.winfo_exists()) return d;
    return nullptr;
}

void HardwareNetworkManager::forget_dialog(const WifiDialog& gone) {
    std::erase_if(dialogs_, [&](const std::weak_ptr<WifiDialog>& w) {
        const auto d = w.lock();
        return !d || d.get() == &gone;
    });
    const std::shared_ptr<WifiDialog> standing = latest_dialog();
    if (!standing) return;
    combo_ssid = standing->network_box;
    entry_key = standing->key_box;
    // The grab went with the window that held it; the dialog still open is modal again once
    // the window has gone (one not yet shown takes it when it shows).
    tk::after(0, [dialog = std::weak_ptr<WifiDialog>(standing)] {
        const auto d = dialog.lock();
        if (d && d->popup.winfo_exists() && d->popup.state() == "normal") d->popup.grab_set();
    });
}

void HardwareNetworkManager::show_found_networks(const std::weak_ptr<WifiDialog>& dialog,
                                                 const std::vector<std::string>& names) {
    const std::shared_ptr<WifiDialog> d = dialog.lock();
    if (!d || !d->network_box.winfo_exists()) return;  // closed meanwhile: the names are dropped
    // Names come from anyone's radio: they reach Tk as list words, never as script.
    d->network_box.configure({{"values", ui::StringList(names)}});
    d->network_box.set(names.front());
    if (HardwareNetworkManager* m = d->manager_now()) m->look_up_wanted_key(d);
}

void HardwareNetworkManager::send_provisioning() {
    if (const std::shared_ptr<WifiDialog> d = latest_dialog()) provision(d);
}

void HardwareNetworkManager::provision(const std::shared_ptr<WifiDialog>& d) {
    if (d->handed_over || !d->network_box.winfo_exists()) return;
    const std::string ssid = py_strip(d->network_box.get());
    if (ssid.empty() || ssid == WIFI_SCAN_PLACEHOLDER) return;
    // A name typed a moment ago is asked for now; an untouched field waits for the answer
    // (a second press adds nothing).
    look_up_wanted_key(d);
    if (!d->key.ready_to_send()) return;
    const std::string key = py_strip(d->key_box.get());
    if (!installer_callback && tk::busy_with()) {  // nothing is sent, nothing remembered
        app_.log_message(tk::refusal_line(WIFI_PROVISIONING, ALREADY_PROVISIONING), "warn");
        return;
    }
    remember_wifi_name(config_path, ssid);
    if (d->key.keep(key)) keep_key(ssid, key);
    if (installer_callback) {
        d->handed_over = true;
        installer_callback(ssid, key);
        d->popup.destroy();
        return;
    }
    app_.log_message("🚀 [USB] Knalle WLAN-Konfiguration für '" + ssid + "' live über USB auf das Board...", "info");
    run_usb_prov(ssid, key);
}

}  // namespace korvelt
