#pragma once
// The desktop's memory of the network it last gave a board: its name in ~/.wifi_config.json,
// its pass phrase in the credential store. The file is written {"ssid": "…"} (ASCII, no
// line end), private to the user, and never holds the pass phrase; files of earlier
// versions may carry a "key" member, which is still read.

#include <filesystem>
#include <optional>
#include <string>

namespace korvelt {

class CredentialStore;

// {"ssid": "…"} with every character outside printable ASCII escaped.
std::string wifi_config_text(const std::string& ssid);

// Remembering the network: the file anew (mode 0600), and the pass phrase in the store (the
// call that may take long). Both are tried; a failure of either is dropped without a word,
// as the desktop may have no writable home or no store.
void remember_wifi_name(const std::filesystem::path& config_file, const std::string& ssid);
void remember_wifi_key(CredentialStore& store, const std::string& ssid, const std::string& key);

// What the dialog opens with; an unset member leaves its field as built.
struct WifiPrefill {
    std::optional<std::string> ssid;
    std::optional<std::string> key;
};

// Reading it back. Nothing without the file. Otherwise the file's "ssid" ("" when it has
// none), then its "key"; without a key of the file's own and with a non-empty name,
// `ask_store` says that lookup_wifi_key gives the pass phrase. A failure (unreadable file,
// not JSON, not an object, a member that is no text, an unreachable store) ends the reading
// silently and keeps what was read before it.
struct WifiFileRecord {
    WifiPrefill prefill;
    bool ask_store = false;
};
WifiFileRecord read_wifi_file(const std::filesystem::path& config_file);
std::optional<std::string> lookup_wifi_key(CredentialStore& store, const std::string& ssid);

}  // namespace korvelt
