#pragma once
// Where the Wi-Fi dialog stands: centred over the main window.

#include <string>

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

// "450x380+X+Y" over a main window at (root_x, root_y) of the given size (floor division).
std::string wifi_dialog_geometry(int root_x, int root_y, int width, int height);

}  // namespace korvelt
