/*
 * Splits the memory of a network between two places: the name goes as JSON into a small file, the
 * pass phrase into the CredentialStore, and the reading functions take them back from there.
 * Writing, reading and looking up each swallow std::exception, so a caller gets an empty or
 * partial result and has no error to handle.
 */
#include "provisioning/wifi_record.h"

#include <exception>

#include "provisioning/credential_store.h"
#include "util/json_text.h"
#include "util/safe_file.h"

namespace korvelt {

std::string wifi_config_text(const std::string& ssid) { return dump_compact(Json{{"ssid", ssid}}, true); }

void remember_wifi_name(const std::filesystem::path& config_file, const std::string& ssid) {
    try {
        write_file_atomic(config_file, wifi_config_text(ssid), std::filesystem::perms::owner_read |
                                                                   std::filesystem::perms::owner_write);
    } catch (const std::exception&) {
    }
}

void remember_wifi_key(CredentialStore& store, const std::string& ssid, const std::string& key) {
    try {
        store.store(ssid, key);
    } catch (const std::exception&) {
    }
}

WifiFileRecord read_wifi_file(const std::filesystem::path& config_file) {
    WifiFileRecord out;
    WifiPrefill& prefill = out.prefill;
    std::error_code missing;
    // The error_code overload does not throw: a path that cannot be examined counts as no file.
    if (!std::filesystem::exists(config_file, missing)) return out;
    try {
        const Json record = parse_json(read_text_file(config_file));
        if (!record.is_object()) return out;
        // Set before the key is read, so {"ssid": "Home", "key": 5} throws at the key and still
        // returns "Home", with ask_store left false.
        prefill.ssid = record.contains("ssid") ? record.at("ssid").get<std::string>() : std::string();
        if (record.contains("key"))
            prefill.key = record.at("key").get<std::string>();
        else
            out.ask_store = !prefill.ssid->empty();
    } catch (const std::exception&) {
    }
    return out;
}

std::optional<std::string> lookup_wifi_key(CredentialStore& store, const std::string& ssid) {
    try {
        return store.lookup(ssid);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace korvelt
