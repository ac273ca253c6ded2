#pragma once
// The Wi-Fi dialog's size, title and the texts it shows or logs.

namespace korvelt {

inline constexpr int WIFI_DIALOG_WIDTH = 450;
inline constexpr int WIFI_DIALOG_HEIGHT = 380;
inline constexpr const char* WIFI_DIALOG_TITLE = "⚙ WiFi Provisioning Engine";
// What the network box shows until a name is chosen; never a network name itself.
inline constexpr const char* WIFI_SCAN_PLACEHOLDER = "🔎 Scanne WLAN...";

// A pass phrase given to a keyring that did not answer within the manager's keyring_limit.
inline constexpr const char* KEYRING_SILENT =
    "⚠️ [WIFI] The keyring did not answer in time: the pass phrase may not be kept on this desktop.";

// PROVISION waited for the remembered pass phrase, and the keyring did not give it within
// the manager's keyring_limit: nothing was handed over, the dialog stays.
inline constexpr const char* KEYRING_NO_ANSWER =
    "⚠️ [WIFI] The keyring did not give the remembered pass phrase in time: type it and press PROVISION again.";

// PROVISION waited for the remembered pass phrase, and the dialog changed before it came
// (another network shown, or the pass phrase typed): nothing was handed over, the dialog stays.
inline constexpr const char* PROVISION_WAIT_ENDED =
    "⚠️ [WIFI] The dialog changed while PROVISION waited for the remembered pass phrase: nothing was handed over; "
    "press PROVISION again.";

// How long typing in the network box must pause before the typed name's remembered pass
// phrase is asked for (a pick, a scan and PROVISION ask at once).
inline constexpr int WIFI_TYPING_PAUSE_MS = 500;

}  // namespace korvelt
