// The catalogue request, the chip's entry and the download cache.
#include "firmware/firmware_manager.h"

#include <cctype>
#include <cstdio>

#include "firmware/firmware_database.h"
#include "net/http_client.h"
#include "tk/off_gui.h"
#include "util/ascii.h"
#include "util/console.h"
#include "util/convert.h"
#include "util/json_text.h"
#include "util/safe_file.h"
#include "util/settings.h"

namespace korvelt {

namespace fs = std::filesystem;

namespace {

constexpr const char* CATALOGUE_PATH = "/firmware_database/firmware_database.json";

// host[:port] only, so the setting cannot change the scheme or the path.
bool is_host_and_port(const std::string& host) {
    for (const char c : host)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']'))
            return false;
    return !host.empty();
}

// The value of a member as a plain text, or nothing when it is missing, null or no text.
std::optional<std::string> text_member(const Json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// The digest the entry vouches for: absent or null gives none; any other value must be
// the digest's text, so a malformed one fails the check.
std::optional<std::string> expected_sha256(const Json& firmware) {
    const auto it = firmware.find("sha256");
    if (it == firmware.end() || it->is_null()) return std::nullopt;
    return it->is_string() ? it->get<std::string>() : dump_for_message(*it);
}

// Why a file, cached or just downloaded, is not the entry's image: not an image, or a size,
// checksum or digest other than the catalogue's.
std::optional<std::string> image_failure_for_entry(const fs::path& file, const Json& firmware) {
    if (auto why = image_check_failure(file, expected_sha256(firmware))) return why;
    const auto analysis = firmware.find("analysis");
    if (analysis == firmware.end() || !analysis->is_object()) return std::nullopt;
    std::error_code ec;
    const auto size = analysis->find("image_size");
    if (size != analysis->end() && size->is_number_integer() &&
        fs::file_size(file, ec) != static_cast<std::uintmax_t>(size->get<long long>()))
        return "its size differs from the catalogue's";
    const auto checksum = analysis->find("checksum");
    if (checksum == analysis->end()) return std::nullopt;
    std::optional<unsigned> computed;
    try {
        computed = image_checksum(read_text_file(file));
    } catch (const FileError& e) {
        return e.what();
    }
    const std::string expected = checksum->is_string() ? ascii_lower(checksum->get<std::string>()) : "";
    char have[8] = "";
    if (computed) std::snprintf(have, sizeof have, "0x%02x", *computed);
    if (!computed || expected != have) return "its checksum differs from the catalogue's";
    return std::nullopt;
}

}  // namespace

fs::path firmware_cache_folder() {
    return fs::path(settings::get_or("HOME", ".")) / ".local" / "share" / "Korvelt" / "firmware_cache";
}

// Images were once cached straight in the cache folder, for every chip alike; such a copy
// is never used again once the same file is cached under its chip's folder. The flat folder
// is also where a user puts an image of their own, so only a file that holds exactly the
// checked copy's bytes goes.
void FirmwareManager::remove_flat_copy(const fs::path& checked) const {
    std::error_code ec;
    const fs::path flat = cache_dir / checked.filename();
    if (!fs::is_regular_file(fs::symlink_status(flat, ec))) return;
    // A chip folder that leads back to the cache folder makes the two one file: the only image.
    if (fs::equivalent(flat, checked, ec) || ec) return;
    std::error_code flat_error, checked_error;
    const auto flat_size = fs::file_size(flat, flat_error);
    if (flat_error || flat_size != fs::file_size(checked, checked_error) || checked_error) return;
    try {
        if (read_text_file(flat) == read_text_file(checked)) fs::remove(flat, ec);
    } catch (const FileError&) {
        // a copy that cannot be read is no copy known to be the same
    }
}

FirmwareManager::FirmwareManager(fs::path base, FirmwareLog log_to, ui::Widget owner)
    : base_dir(std::move(base)), logger(std::move(log_to)), parent(std::move(owner)), cache_dir(firmware_cache_folder()) {
    fs::create_directories(cache_dir);
    log("📂 [FIRMWARE] Base: " + base_dir.string());
    log("📂 [FIRMWARE] Cache: " + cache_dir.string());
}

void FirmwareManager::log(const std::string& text) const {
    if (logger)
        logger(text);
    else
        console::line(text);
}

std::optional<Json> FirmwareManager::load_online_database() const {
    log("🌐 [FIRMWARE] Loading online firmware database...");
    const std::string host = settings::get_or("KORVELT_FIRMWARE_DB_HOST", "");
    net::HttpRequest request;
    if (host.empty())
        request.refused = "no firmware database server is set (KORVELT_FIRMWARE_DB_HOST)";
    else if (!is_host_and_port(host))
        request.refused = "KORVELT_FIRMWARE_DB_HOST is no host[:port]";
    request.url = "https://" + host + CATALOGUE_PATH;
    request.headers = {"User-Agent: Korvelt-Firmware-Manager/1.0"};
    request.timeout = catalogue_limits.connect;
    request.stall_timeout = catalogue_limits.stall;
    request.total_timeout = catalogue_limits.total;
    request.protocols = "https";
    request.follow_redirects = true;
    const net::HttpResponse response = tk::run_off_gui([&] { return net::http_exchange(request); });
    try {
        // An answer whose body was not taken (too large) says why in its error.
        if (!response.answered || !response.error.empty()) throw std::runtime_error(response.error);
        if (response.status < 200 || response.status > 299)
            throw std::runtime_error("the server answered HTTP " + std::to_string(response.status));
        Json document = parse_json(response.body);
        log("✅ [FIRMWARE] Online database loaded");
        return document;
    } catch (const std::exception& e) {
        log(std::string("❌ [FIRMWARE] Online database failed: ") + e.what());
        return std::nullopt;
    }
}

std::optional<Json> FirmwareManager::get_online_firmware(const std::string& chip_type) {
    const std::optional<Json> document = load_online_database();
    if (!document || !truthy(*document)) return std::nullopt;
    // A document or "controllers" of another shape holds no entry for any chip.
    std::optional<Json> entry;
    if (document->is_object()) {
        const Json controllers = document->value("controllers", Json::object());
        if (controllers.is_object() && controllers.contains(chip_type)) entry = controllers.at(chip_type);
    }
    if (entry && truthy(*entry))
        log("✅ [FIRMWARE] Found database entry for " + chip_type);
    else
        log("❌ [FIRMWARE] No entry for " + chip_type);
    return entry;
}

std::optional<fs::path> FirmwareManager::download_firmware(const Json& firmware, const std::string& mcu) {
    const std::optional<std::string> url = text_member(firmware, "url");
    const std::optional<std::string> file = text_member(firmware, "file");
    if (!url || url->empty() || !file || !is_plain_name(*file) || !is_plain_name(mcu)) {
        log("❌ [FIRMWARE] Invalid firmware data");
        return std::nullopt;
    }
    const fs::path folder = cache_dir / mcu;  // one chip's image is never taken for another's
    try {
        fs::create_directories(folder);
    } catch (const fs::filesystem_error& e) {
        throw DownloadError(std::string("cannot create the firmware cache: ") + e.what());
    }
    const fs::path target = folder / *file;

    std::error_code ec;
    if (fs::exists(fs::symlink_status(target, ec))) {
        const std::optional<std::string> why = image_failure_for_entry(target, firmware);
        if (!why) {
            log("✅ [FIRMWARE] Already cached: " + *file);
            remove_flat_copy(target);
            return target;
        }
        // A broken or foreign file is replaced by a fresh download.
        log("❌ [FIRMWARE] Image check failed: " + *file + ": " + *why);
    }

    log("⬇️ [FIRMWARE] Downloading " + *file);
    const fs::path part = tk::run_off_gui([&] { return fetch_into_folder(*url, folder, download_limits); });
    if (const std::optional<std::string> why = image_failure_for_entry(part, firmware)) {
        fs::remove(part, ec);
        log("❌ [FIRMWARE] Image check failed: " + *why);
        throw DownloadError("the downloaded image " + *file + " failed its check: " + *why);
    }
    fs::rename(part, target, ec);
    if (ec) {
        const std::string why = ec.message();
        fs::remove(part, ec);
        throw DownloadError("cannot store the image as '" + target.string() + "': " + why);
    }
    log("✅ [FIRMWARE] Download complete: " + target.string());
    remove_flat_copy(target);
    return target;
}

}  // namespace korvelt
