// The Wi-Fi dialog's pass phrase field and the keyring: filled from the desktop's memory
// when the dialog opens, refilled with the network's own remembered pass phrase whenever
// another network is shown, and kept when PROVISION hands it on. The keyring's calls run on
// a worker in call order; the dialog never waits for them.

#include <atomic>
#include <chrono>
#include <system_error>
#include <utility>

#include "provisioning/credential_store.h"
#include "provisioning/wifi_dialog_state.h"
#include "provisioning/wifi_record.h"
#include "tk/callbacks.h"
#include "util/convert.h"
#include "util/worker.h"

namespace korvelt {

namespace {

using Dialog = HardwareNetworkManager::WifiDialog;

// The studio's own write of the pass phrase field, which is no touch of the user's.
void put_key(Dialog& d, const std::string& text) {
    d.filling = true;
    d.key_box.erase(0, "end");
    if (!text.empty()) d.key_box.insert("end", text);
    d.filling = false;
}

}  // namespace

std::shared_ptr<CredentialStore> HardwareNetworkManager::credentials() {
    if (!credential_store) credential_store = make_credential_store();
    return credential_store;
}

void HardwareNetworkManager::prefill_from_desktop(const std::shared_ptr<WifiDialog>& d) {
    const WifiFileRecord record = read_wifi_file(config_path);
    if (record.prefill.ssid) d->network_box.set(*record.prefill.ssid);
    if (record.prefill.key) {
        put_key(*d, *record.prefill.key);
        d->key.filled();
    }
    look_up_wanted_key(d);
}

void HardwareNetworkManager::network_changed(const std::shared_ptr<WifiDialog>& d) {
    if (!d->key_box.winfo_exists()) return;
    const PassPhraseField::NetworkChange change = d->key.network_shown(py_strip(d->network.get()));
    if (change.clear_field) put_key(*d, "");
    HardwareNetworkManager* m = d->manager_now();
    if (change.wait_ended && m) m->app_.log_message(PROVISION_WAIT_ENDED, "warn");
    if (!d->key.lookup_wanted()) return;
    // Typing asks the keyring once it pauses, not for every key; a pick or a scan asks at once.
    const int pause = ++d->typing_pause;
    tk::after(WIFI_TYPING_PAUSE_MS, [dialog = std::weak_ptr<WifiDialog>(d), pause] {
        const auto st = dialog.lock();
        if (!st || st->typing_pause != pause) return;
        if (HardwareNetworkManager* m = st->manager_now()) m->look_up_wanted_key(st);
    });
}

void HardwareNetworkManager::key_changed(const std::shared_ptr<WifiDialog>& d) {
    if (d->filling || !d->key.user_changed()) return;
    if (HardwareNetworkManager* m = d->manager_now()) m->app_.log_message(PROVISION_WAIT_ENDED, "warn");
}

// A keyring may take a call and answer only at D-Bus's own time-out: the pass phrase goes in
// when it comes, within the limit, while the dialog still shows that network and the user
// has not touched its field. The lookup waits behind the keyring calls made before it.
void HardwareNetworkManager::look_up_wanted_key(const std::shared_ptr<WifiDialog>& d) {
    ++d->typing_pause;  // asked now: a pause timer on its way does nothing
    const std::optional<std::string> ssid = d->key.lookup_wanted();
    if (!ssid || d->handed_over || !d->key_box.winfo_exists()) return;
    const auto deadline = std::chrono::steady_clock::now() + keyring_limit;
    const int number = d->key.lookup_started();
    const std::weak_ptr<WifiDialog> dialog = d;
    try {
        keyring_calls_.run([store = credentials(), ssid = *ssid, deadline, dialog, number, reporter = reporter_] {
            const std::optional<std::string> key = lookup_wifi_key(*store, ssid);
            if (std::chrono::steady_clock::now() > deadline) return;  // the limit has answered for it
            reporter->post([dialog, number, key](ControllerLinkHost&) {
                if (const auto d = dialog.lock())
                    if (HardwareNetworkManager* m = d->manager_now()) m->take_keyring_answer(d, number, key, true);
            });
        });
    } catch (const std::system_error&) {
        take_keyring_answer(d, number, std::nullopt, true);  // no thread for it: nothing found, as with no store
        return;
    }
    tk::after(static_cast<int>(keyring_limit.count()), [dialog, number] {
        if (const auto d = dialog.lock())
            if (HardwareNetworkManager* m = d->manager_now()) m->take_keyring_answer(d, number, std::nullopt, false);
    });
}

void HardwareNetworkManager::take_keyring_answer(const std::shared_ptr<WifiDialog>& d, int number,
                                                 const std::optional<std::string>& key, bool in_time) {
    if (d->handed_over || !d->key_box.winfo_exists()) return;
    const PassPhraseField::Answer answer = d->key.answered(number, key, in_time);
    if (answer.fill) put_key(*d, *answer.fill);
    if (answer.provision) provision(d);
    // Nothing goes out with a pass phrase nobody gave: the user may type it.
    if (answer.no_answer) app_.log_message(KEYRING_NO_ANSWER, "warn");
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

}  // namespace korvelt
