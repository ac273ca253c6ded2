// The Wi-Fi dialog: the network's name and pass phrase for a board, built hidden and shown
// modal a moment later, centred over the main window and following it; and its confirm
// button, which remembers the values and hands them on.

#include "provisioning/wifi_dialog.h"

#include <atomic>
#include <chrono>
#include <system_error>
#include <utility>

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
    // Whether the user changed the pass phrase field; untouched, a text in it is the one the
    // studio put there, remembered for the network shown.
    bool key_touched = false;
    bool filling = false;  // the studio itself is writing the field
    // The keyring lookup on its way (its network and number), and a PROVISION waiting for it.
    std::optional<std::string> lookup_for;
    int lookup_number = 0;
    bool provision_waiting = false;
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

// The studio's own write of the pass phrase field, which is no touch of the user's.
void put_key(Dialog& d, const std::string& text) {
    d.filling = true;
    d.key_box.erase(0, "end");
    if (!text.empty()) d.key_box.insert("end", text);
    d.filling = false;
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
    entry_key.on_text_change([weak](const std::string&) {
        if (auto st = weak.lock(); st && !st->filling) st->key_touched = true;
    });
    latest_dialog_ = d;
    prefill_from_desktop(d);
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
    const std::string shown_before = d->network_box.get();
    // Names come from anyone's radio: they reach Tk as list words, never as script.
    d->network_box.configure({{"values", ui::StringList(names)}});
    d->network_box.set(names.front());
    if (names.front() == shown_before || d->key_touched) return;  // what the user typed stays as typed
    // The remembered pass phrase of the network shown before (or the one still being looked
    // up) would go out under the new name: the new name's own comes instead.
    if (d->key_box.get().empty() && !d->lookup_for) return;
    put_key(*d, "");
    fill_key_when_found(d, py_strip(names.front()));
}

std::shared_ptr<CredentialStore> HardwareNetworkManager::credentials() {
    if (!credential_store) credential_store = make_credential_store();
    return credential_store;
}

void HardwareNetworkManager::prefill_from_desktop(const std::shared_ptr<WifiDialog>& d) {
    const WifiFileRecord record = read_wifi_file(config_path);
    if (record.prefill.ssid) combo_ssid.set(*record.prefill.ssid);
    if (record.prefill.key) put_key(*d, *record.prefill.key);
    if (record.ask_store) fill_key_when_found(d, *record.prefill.ssid);
}

// A keyring may take a call and answer only at D-Bus's own time-out: the dialog opens at
// once, and the pass phrase goes in when it comes, within the limit, while the dialog still
// shows that network and the user has not touched its field. The lookup waits behind the
// keyring calls made before it.
void HardwareNetworkManager::fill_key_when_found(const std::shared_ptr<WifiDialog>& d, const std::string& ssid) {
    const auto deadline = std::chrono::steady_clock::now() + keyring_limit;
    const int number = ++d->lookup_number;
    const std::weak_ptr<WifiDialog> dialog = d;
    try {
        keyring_calls_.run([store = credentials(), ssid, deadline, dialog, number, reporter = reporter_] {
            const std::optional<std::string> key = lookup_wifi_key(*store, ssid);
            if (std::chrono::steady_clock::now() > deadline) return;  // the limit has answered for it
            reporter->post([dialog, number, key](ControllerLinkHost&) {
                if (const auto d = dialog.lock())
                    if (const auto self = d->manager.lock()) (*self)->take_keyring_answer(d, number, key, true);
            });
        });
    } catch (const std::system_error&) {
        return;  // no thread for it: the field stays empty, as with no store
    }
    d->lookup_for = ssid;
    tk::after(static_cast<int>(keyring_limit.count()), [dialog, number] {
        if (const auto d = dialog.lock())
            if (const auto self = d->manager.lock()) (*self)->take_keyring_answer(d, number, std::nullopt, false);
    });
}

void HardwareNetworkManager::take_keyring_answer(const std::shared_ptr<WifiDialog>& d, int number,
                                                 const std::optional<std::string>& key, bool in_time) {
    if (number != d->lookup_number || !d->lookup_for) return;  // an older lookup, or answered already
    const std::string ssid = *std::exchange(d->lookup_for, std::nullopt);
    if (!d->key_box.winfo_exists() || d->handed_over) return;
    const bool shown = py_strip(d->network_box.get()) == ssid;
    if (in_time && key && shown && !d->key_touched && d->key_box.get().empty()) put_key(*d, *key);
    if (!std::exchange(d->provision_waiting, false)) return;
    if (in_time)
        send_provisioning();
    else  // nothing goes out with a pass phrase nobody gave: the user may type it
        app_.log_message(KEYRING_NO_ANSWER, "warn");
}

// Stores run in call order behind the calls before them, so a corrected pass phrase is
// never overwritten by a slower store of the mistyped one.
void HardwareNetworkManager::keep_key(const std::string& ssid, const std::string& key) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    try {
        keyring_calls_.run([store = credentials(), ssid, key, done] {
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
    const std::shared_ptr<WifiDialog> d = latest_dialog_.lock();
    // The remembered pass phrase is still on its way: it is what goes out, once it comes (a
    // second press adds nothing).
    if (d && d->lookup_for == ssid && !d->key_touched) {
        d->provision_waiting = true;
        return;
    }
    if (!installer_callback && tk::busy_with()) {  // nothing is sent, nothing remembered
        app_.log_message(tk::refusal_line(WIFI_PROVISIONING, ALREADY_PROVISIONING), "warn");
        return;
    }
    remember_wifi_name(config_path, ssid);
    // An empty pass phrase the user did not type never replaces a remembered one.
    if (!key.empty() || !d || d->key_touched) keep_key(ssid, key);
    if (installer_callback) {
        if (d) d->handed_over = true;
        installer_callback(ssid, key);
        combo_ssid.winfo_toplevel().destroy();
        return;
    }
    app_.log_message("🚀 [USB] Knalle WLAN-Konfiguration für '" + ssid + "' live über USB auf das Board...", "info");
    run_usb_prov(ssid, key);
}

}  // namespace korvelt
