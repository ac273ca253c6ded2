#include "provisioning/wifi_record.h"

#include <exception>

#include "provisioning/credential_store.h"
#include "util/json_text.h"
#include "util/safe_file.h"

namespace korvelt {

std::string wifi_config_text(const std::string& ssid) { return dump_compact(Json{{"ssid", ssid}}, true); }

void remember_wifi(const std::filesystem::path& config_file, CredentialStore& store, const std::string& ssid,
                   const std::string& key) {
    try {
        write_file_atomic(config_file, wifi_config_text(ssid), std::filesystem::perms::owner_read |
                                                                   std::filesystem::perms::owner_write);
    } catch (const std::exception&) {
    }
    try {
        store.store(ssid, key);
    } catch (const std::exception&) {
    }
}

WifiPrefill read_wifi_prefill(const std::filesystem::path& config_file, CredentialStore& store) {
    WifiPrefill prefill;
    std::error_code missing;
    if (!std::filesystem::exists(config_file, missing)) return prefill;
    try {
        const Json record = parse_json(read_text_file(config_file));
        if (!record.is_object()) return prefill;
        prefill.ssid = record.contains("ssid") ? record.at("ssid").get<std::string>() : std::string();
        if (record.contains("key")) {
            prefill.key = record.at("key").get<std::string>();
        } else if (!prefill.ssid->empty()) {
            prefill.key = store.lookup(*prefill.ssid);
        }
    } catch (const std::exception&) {
    }
    return prefill;
}

}  // namespace korvelt
