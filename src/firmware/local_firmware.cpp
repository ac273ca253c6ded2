// Images already on this machine: the flat information file in the program folder, the
// cache folder's images, and two ways of letting the user pick one.
#include <system_error>

#include "dialogs/cyber_ui.h"
#include "firmware/firmware_database.h"
#include "firmware/firmware_manager.h"
#include "util/ascii.h"
#include "util/console.h"
#include "util/convert.h"
#include "util/json_text.h"
#include "util/safe_file.h"

namespace korvelt {

namespace fs = std::filesystem;

namespace {

// The size test comes first because size() - 4 would wrap for shorter names. Case does not matter,
// so "A.BIN" counts, and so does a file named just ".bin".
bool is_image_name(const std::string& name) {
    const std::string lower = ascii_lower(name);
    return lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".bin") == 0;
}

// One folder of the walk, then its sub-folders, top down: a folder's files are listed
// before any sub-folder is entered. Links to folders count as folders but are not entered;
// a folder that cannot be listed is passed over.
void walk(const fs::path& folder, std::vector<fs::path>& images) {
    // linked[i] belongs to folders[i], so the two must grow together.
    std::vector<std::string> files, folders;
    std::vector<bool> linked;
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    if (ec) return;
    for (; it != end; it.increment(ec)) {
        if (ec) return;
        const std::string name = it->path().filename().string();
        std::error_code type_ec;
        // is_directory follows links, so a link to a folder lands here and is marked as linked.
        // Entering it could recurse without end when it points back to a folder above.
        if (it->is_directory(type_ec)) {
            folders.push_back(name);
            linked.push_back(it->is_symlink(type_ec));
        } else {
            // Whatever is not known to be a folder is listed as a file, including an entry whose
            // type cannot be read.
            files.push_back(name);
        }
    }
    console::line("📂 SCAN: " + folder.string());
    for (const std::string& name : files) {
        console::line("📄 FOUND FILE: " + name);
        if (is_image_name(name)) images.push_back(folder / name);
    }
    for (size_t i = 0; i < folders.size(); ++i)
        if (!linked[i]) walk(folder / folders[i], images);
}

}  // namespace

// Reads the file anew at each call. The entry is returned whatever its JSON type, so callers test
// it with truthy before use. A chip the file lacks gives nothing without a log line, while an
// unreadable or malformed file is logged.
std::optional<Json> FirmwareManager::load_firmware_info(const std::string& chip_type) const {
    const fs::path info = base_dir / "firmware_database.json";
    std::error_code ec;
    if (!fs::exists(info, ec)) {
        log("❌ firmware.json missing");
        return std::nullopt;
    }
    try {
        const Json data = parse_json(read_text_file(info));
        // Thrown so that a wrong top level is logged like a syntax error and does not pass for a
        // chip the file lacks.
        if (!data.is_object()) throw std::runtime_error("the top level is no JSON object");
        if (!data.contains(chip_type)) return std::nullopt;
        return data.at(chip_type);
    } catch (const std::exception& e) {
        log(std::string("❌ firmware_database.json error: ") + e.what());
        return std::nullopt;
    }
}

// Shows one of two messages: the download advice when the information file has a usable entry for
// the chip, otherwise a warning that there is none.
void FirmwareManager::open_firmware_source_window(const std::string& chip_type) {
    const std::optional<Json> entry = load_firmware_info(chip_type);
    if (!entry || !truthy(*entry)) {
        dialogs::cyber_message(parent, "Firmware Manager", "No firmware information available for " + chip_type + ".",
                               "warning");
        return;
    }
    show_firmware_required(*entry);
}

// The folder named in the text is the one scan_local_firmware walks, so an image placed there
// turns up at the next scan.
void FirmwareManager::show_firmware_required(const Json& entry) {
    const std::string text = "Detected Controller:\n\n" + member_text(entry, "display_name") +
                             "\n\nRecommended MicroPython:\n" + member_text(entry, "recommended_version") +
                             "\n\nPlease download the firmware here:\n\n" + member_text(entry, "download_page") +
                             "\n\nAfter downloading place the .bin file into:\n\n" + cache_dir.string();
    dialogs::cyber_message(parent, "MicroPython Firmware Required", text, "warning");
}

// Walks the folder at each call and keeps no list, which is how get_firmware notices a fresh
// download. Images are recognised by name alone; their content is not looked at here. Progress
// goes to the console, not through the logger.
std::vector<fs::path> FirmwareManager::scan_local_firmware() const {
    console::line("🔥 FIRMWARE CACHE DIR: " + cache_dir.string());
    std::error_code ec;
    if (!fs::exists(cache_dir, ec)) {
        console::line("❌ CACHE DIRECTORY DOES NOT EXIST");
        return {};
    }
    std::vector<fs::path> images;
    walk(cache_dir, images);
    console::line("🔍 [FIRMWARE] Gefunden: " + std::to_string(images.size()) + " Dateien");
    return images;
}

namespace {

// The picker works on text, so paths are turned into strings for it and as_path turns the answer
// back, keeping "nothing chosen" as nothing.
std::vector<std::string> path_texts(const std::vector<fs::path>& paths) {
    std::vector<std::string> texts;
    for (const fs::path& p : paths) texts.push_back(p.string());
    return texts;
}

std::optional<fs::path> as_path(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return fs::path(*text);
}

}  // namespace

// Offers only what is already in the cache and starts no download, unlike get_firmware. With an
// empty cache the user is told what to fetch: the chip's own advice when the information file has
// an entry, a general text otherwise.
std::optional<fs::path> FirmwareManager::select_firmware_file(const std::string& chip_type) {
    log("🔍 [FIRMWARE] Scanning local firmware cache...");
    const std::vector<fs::path> images = scan_local_firmware();
    log("📦 [FIRMWARE] Available firmware files: " + std::to_string(images.size()));
    if (images.empty()) {
        log("⚠️ [FIRMWARE] No local firmware files found.");
        const std::optional<Json> entry = load_firmware_info(chip_type);
        if (entry && truthy(*entry))
            show_firmware_required(*entry);
        else
            dialogs::cyber_message(parent, "Firmware Manager",
                                   "No firmware files were found in the local cache.\n\nPlease download a compatible "
                                   "MicroPython .bin firmware file and place it into the firmware cache folder.",
                                   "warning");
        return std::nullopt;
    }
    // Full paths are handed over and the answer is used as a path unchanged, so the picker has to
    // return the whole text and not just a file name.
    const std::optional<std::string> chosen = dialogs::cyber_firmware_picker(parent, path_texts(images));
    if (chosen) {
        log("📥 [FIRMWARE] User selected: " + *chosen);
        return fs::path(*chosen);
    }
    log("⚠️ [FIRMWARE] User cancelled firmware selection.");
    return std::nullopt;
}

// Local images come first, and the server is asked only when the cache holds none. The chip id
// steers the download alone: the picker is offered every image found, whatever sub-folder it lies
// in.
std::optional<fs::path> FirmwareManager::get_firmware(const std::string& chip_type) {
    log("🔍 [FIRMWARE] Searching firmware for " + chip_type);
    std::vector<fs::path> images = scan_local_firmware();
    if (!images.empty()) {
        log("📦 [FIRMWARE] Local firmware candidates: " + std::to_string(images.size()));
        return as_path(dialogs::cyber_firmware_picker(parent, path_texts(images)));
    }
    log("⚠️ [FIRMWARE] No local firmware available");
    // Returns no result and throws no std::exception, so success is judged by scanning again.
    // After a cancelled selection or a failed download the cache is still empty and nothing is
    // returned.
    download_firmware_from_server(chip_type);
    images = scan_local_firmware();
    if (images.empty()) return std::nullopt;
    return as_path(dialogs::cyber_firmware_picker(parent, path_texts(images)));
}

// Three steps, each needing the one before: catalogue entry, the user's choice, download. A step
// that yields nothing ends the chain without an error, and an exception from any of them becomes a
// log line. The call blocks until the selector window is closed and the transfer has ended.
void FirmwareManager::download_firmware_from_server(const std::string& chip_type) {
    try {
        const std::optional<Json> controller = get_online_firmware(chip_type);
        if (!controller || !truthy(*controller)) return;
        const std::optional<Json> firmware = open_firmware_selector(*controller);
        // The returned path is dropped; get_firmware finds the image by its second scan and still
        // lets the user pick.
        if (firmware) download_firmware(*firmware, chip_type);
    } catch (const std::exception& e) {
        log(std::string("❌ [FIRMWARE] Download failed: ") + e.what());
    }
}

}  // namespace korvelt
