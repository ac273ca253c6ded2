// The Wi-Fi dialog: the network's name and pass phrase for a board, built hidden and shown
// modal a moment later, centred over the main window and following it; and its confirm
// button, which remembers the values and hands them on.

#include "provisioning/wifi_dialog.h"

#include <atomic>
#include <chrono>
#include <system_error>

#include "controller/hardware_network_manager.h"
#include "dialogs/box_style.h"
#include "provisioning/credential_store.h"
#include "provisioning/wifi_record.h"
#include "tk/callbacks.h"
#include "tk/operation.h"
#include "ui/kit.h"
#include "util/convert.h"
#include "util/worker.h"

namespace korvelt {

// One opening: what its handlers share. The main window's <Configure> handler keeps it
// only weakly, so it goes with the dialog's widgets.
struct HardwareNetworkManager::WifiDialog {
    std::weak_ptr<HardwareNetworkManager*> manager;
    ui::Widget main_window;
    ui::Toplevel popup;
    ui::ComboBox network_box;
    ui::Entry key_box;
    bool handed_over = false;
};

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

// A button that runs `action` on the manager, while the manager lives.
ui::Button action_button(const ui::Widget& parent, const std::string& text, const std::string& face,
                         const std::string& text_colour, std::weak_ptr<HardwareNetworkManager*> manager,
                         std::function<void(HardwareNetworkManager&)> action) {
    return ui::Button(parent, {{"text", text},
                               {"font", {"Consolas", 11, "bold"}},
                               {"fg_color", face},
                               {"text_color", text_colour},
                               {"command", [manager, action] {
                                    if (auto self = manager.lock()) action(**self);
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
    std::weak_ptr<WifiDialog> weak = d;
    ui::Widget(d->main_window).bind("<Configure>", [weak] {
        if (auto st = weak.lock()) follow_main_window(*st);
    });
    // Closed without a hand-off: whoever waits for the values must hear of it. Bound in Tk
    // itself, since the kit forgets a widget before its own <Destroy> handlers would run;
    // this binding holds the opening's state and goes with the window.
    const std::string path = popup.path();
    const std::string on_destroy = tk::bind(path, "<Destroy>", {"%W"}, [d, path](const tk::Args& a) {
        if (a.empty() || a[0] != path || d->handed_over) return;
        d->handed_over = true;  // said once
        if (auto self = d->manager.lock())
            if ((*self)->on_dialog_closed) (*self)->on_dialog_closed();
    });
    tk::delete_with_widget(path, {on_destroy});

    ui::Label(popup, {{"text", "HARDWARE NETWORK PROVISIONING"},
                      {"font", {"Consolas", 14, "bold"}},
                      {"text_color", "#00FFCC"}})
        .pack({{"pady", 20}});
    field_label(popup, "Network SSID (WLAN Name):");
    combo_ssid = ui::ComboBox(popup, {{"values", ui::StringList{WIFI_SCAN_PLACEHOLDER}},
                                      {"width", 370},
                                      {"font", {"Consolas", 11}},
                                      {"fg_color", "#0F0F1E"},
                                      {"border_color", "#22223A"}});
    combo_ssid.set(WIFI_SCAN_PLACEHOLDER);
    combo_ssid.pack({{"pady", {0, 15}}});
    d->network_box = combo_ssid;
    // This dialog's own scan: its names come back here, never to a later dialog.
    action_button(popup, "📡 SCAN NETWORKS", "#0066FF", "white", self_,
                  [weak](HardwareNetworkManager& m) { m.scan_into(weak); })
        .pack({{"pady", 5}});
    field_label(popup, "WPA2 Pre-Shared Key (Passwort):");
    entry_key = ui::Entry(popup, {{"show", "*"},
                                  {"width", 370},
                                  {"font", {"Consolas", 11}},
                                  {"fg_color", "#0F0F1E"},
                                  {"border_color", "#22223A"}});
    entry_key.pack({{"pady", {0, 25}}});
    d->key_box = entry_key;
    latest_dialog_ = d;
    prefill_from_desktop();
    action_button(popup, "⚡ PROVISION & SAVE HARDWARE", "#00CC66", "#13131F", self_,
                  &HardwareNetworkManager::send_provisioning)
        .pack({{"pady", 15}});

    popup.after(150, [weak] {
        if (auto st = weak.lock()) reveal_window(*st);
    });
}

void HardwareNetworkManager::fill_network_box(const std::weak_ptr<WifiDialog>& dialog,
                                              const std::vector<std::string>& names) {
    const std::shared_ptr<WifiDialog> d = dialog.lock();
    if (!d || !d->network_box.winfo_exists()) return;  // closed meanwhile: the names are dropped
    // Names come from anyone's radio: they reach Tk as list words, never as script.
    d->network_box.configure({{"values", ui::StringList(names)}});
    d->network_box.set(names.front());
}

std::shared_ptr<CredentialStore> HardwareNetworkManager::credentials() {
    if (!credential_store) credential_store = make_credential_store();
    return credential_store;
}

void HardwareNetworkManager::prefill_from_desktop() {
    const WifiFileRecord record = read_wifi_file(config_path);
    if (record.prefill.ssid) combo_ssid.set(*record.prefill.ssid);
    if (record.prefill.key) entry_key.insert("end", *record.prefill.key);
    if (record.ask_store) fill_key_when_found(*record.prefill.ssid);
}

// A keyring may take a call and answer only at D-Bus's own time-out: the dialog opens at
// once, and the pass phrase goes in when it comes, within the limit, while the dialog still
// shows that network and its field is as it was built (empty).
void HardwareNetworkManager::fill_key_when_found(const std::string& ssid) {
    const auto deadline = std::chrono::steady_clock::now() + keyring_limit;
    try {
        start_worker("keyring lookup", [store = credentials(), ssid, deadline, dialog = latest_dialog_,
                                        reporter = reporter_] {
            const std::optional<std::string> key = lookup_wifi_key(*store, ssid);
            if (!key || std::chrono::steady_clock::now() > deadline) return;
            reporter->post([dialog, ssid, key = *key](ControllerLinkHost&) {
                const std::shared_ptr<Dialog> d = dialog.lock();
                if (!d || !d->key_box.winfo_exists() || d->handed_over) return;
                if (d->network_box.get() != ssid || !d->key_box.get().empty()) return;
                d->key_box.insert("end", key);
            });
        });
    } catch (const std::system_error&) {
        // no thread for it: the field stays empty, as with no store
    }
}

void HardwareNetworkManager::keep_key(const std::string& ssid, const std::string& key) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    try {
        start_worker("keyring store", [store = credentials(), ssid, key, done] {
            remember_wifi_key(*store, ssid, key);
            *done = true;
        });
    } catch (const std::system_error&) {
        *done = true;  // not kept, as with no store
    }
    tk::after(static_cast<int>(keyring_limit.count()), [done, reporter = reporter_] {
        if (*done) return;
        reporter->log(KEYRING_SILENT, "warn");
    });
}

void HardwareNetworkManager::send_provisioning() {
    const std::string ssid = py_strip(combo_ssid.get());
    const std::string key = py_strip(entry_key.get());
    if (ssid.empty() || ssid == WIFI_SCAN_PLACEHOLDER) return;
    if (!installer_callback && tk::busy_with()) {  // nothing is sent, nothing remembered
        app_.log_message(tk::refusal_line(WIFI_PROVISIONING, ALREADY_PROVISIONING), "warn");
        return;
    }
    remember_wifi_name(config_path, ssid);
    keep_key(ssid, key);
    if (installer_callback) {
        if (auto d = latest_dialog_.lock()) d->handed_over = true;
        installer_callback(ssid, key);
        combo_ssid.winfo_toplevel().destroy();
        return;
    }
    app_.log_message("🚀 [USB] Knalle WLAN-Konfiguration für '" + ssid + "' live über USB auf das Board...", "info");
    run_usb_prov(ssid, key);
}

}  // namespace korvelt
