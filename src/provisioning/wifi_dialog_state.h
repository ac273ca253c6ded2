#pragma once
// One opening of the Wi-Fi dialog: its widgets and what its handlers share. Each dialog's
// handlers use these fields only, never the manager's copies, so two dialogs never share a
// field. The main window's <Configure> handler and the buttons keep it weakly: it goes with
// the dialog's window.

#include <memory>

#include "controller/hardware_network_manager.h"
#include "provisioning/pass_phrase_field.h"
#include "provisioning/wifi_dialog_texts.h"
#include "ui/kit.h"

namespace korvelt {

struct HardwareNetworkManager::WifiDialog {
    std::weak_ptr<HardwareNetworkManager*> manager;
    ui::Widget main_window;
    ui::Toplevel popup;
    // The network box's text, written by typing, picks and the studio alike: every write
    // tells `key` which network is shown.
    ui::StringVar network{WIFI_SCAN_PLACEHOLDER};
    ui::ComboBox network_box;
    ui::Entry key_box;
    PassPhraseField key{WIFI_SCAN_PLACEHOLDER};
    bool handed_over = false;
    bool filling = false;  // the studio itself is writing the pass phrase field
    int typing_pause = 0;  // the number of the latest pause timer; earlier ones do nothing

    // The manager while it stands; none once it has gone, also to a handler of this dialog
    // that was running then (a scan that waited for its tool).
    HardwareNetworkManager* manager_now() const {
        const auto m = manager.lock();
        return m ? *m : nullptr;
    }
};

}  // namespace korvelt
