#pragma once
// The desktop side of the firmware catalogue: the published catalogue, the user's choice of
// an image, the per-user download cache, and the images already on this machine.
// GUI thread only; every request blocks the caller until it ends or its limits pass.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "firmware/firmware_source.h"
#include "firmware/image_download.h"
#include "ui/widget.h"
#include "util/json.h"

namespace korvelt {

// ~/.local/share/Korvelt/firmware_cache, also where XDG_DATA_HOME points elsewhere.
std::filesystem::path firmware_cache_folder();

class FirmwareManager : public FirmwareSource {
public:
    // Creates the cache folder (throws std::filesystem::filesystem_error when it cannot)
    // and logs the base and cache folders. Without a logger, lines go to standard output.
    explicit FirmwareManager(std::filesystem::path base_dir, FirmwareLog logger = {}, ui::Widget parent = {});

    const std::filesystem::path base_dir;
    const FirmwareLog logger;
    const ui::Widget parent;  // owns the windows; null: the main window
    const std::filesystem::path cache_dir;  // firmware_cache_folder()
    // How long a download may take to connect and may go without a byte.
    DownloadLimits download_limits;
    // The catalogue's request: connecting, each wait for data and the whole exchange.
    struct CatalogueLimits {
        std::chrono::milliseconds connect{10000}, stall{10000}, total{20000};
    } catalogue_limits;

    void log(const std::string& text) const;

    // The published catalogue, fetched anew; nothing (logged) when it cannot be had.
    std::optional<Json> load_online_database() const;
    // The catalogue's entry for exactly this chip id; an empty entry is given back as it is.
    std::optional<Json> get_online_firmware(const std::string& chip_type) override;
    // The chosen element of controller["firmwares"], or nothing: waits, with the event loop
    // running and no grab, until the selector window is gone.
    std::optional<Json> open_firmware_selector(const Json& controller) override;
    // The checked image of the entry for the chip `mcu`, as <cache>/<mcu>/<file>: a cached
    // file, and a fresh download before it is cached, is taken only when its size and
    // checksum are the catalogue's (its analysis's image_size and checksum, and sha256,
    // where given); a cached file that is not is fetched anew. A copy of the same file in
    // the old flat layout (<cache>/<file>) is then removed when its bytes are the same. Nothing (logged) for an entry
    // without a usable "url" or "file", or an mcu that is no plain name. Throws
    // DownloadError when the image cannot be fetched, written or fails its check; no
    // downloaded file is left then.
    std::optional<std::filesystem::path> download_firmware(const Json& firmware, const std::string& mcu) override;
    std::filesystem::path cache_folder() const override { return cache_dir; }

    // Images already on this machine: the flat information file in base_dir, the cache
    // folder's images and two ways of picking one.
    std::optional<Json> load_firmware_info(const std::string& chip_type) const;
    void open_firmware_source_window(const std::string& chip_type);
    std::vector<std::filesystem::path> scan_local_firmware() const;
    std::optional<std::filesystem::path> select_firmware_file(const std::string& chip_type);
    std::optional<std::filesystem::path> get_firmware(const std::string& chip_type);
    // Tells the user which build the chip needs and where to put it (returns at once).
    void show_firmware_required(const Json& entry);
    // The installation's road into the cache (catalogue, selector, download); failures are
    // logged and leave the cache as it was.
    void download_firmware_from_server(const std::string& chip_type);

private:
    void remove_flat_copy(const std::filesystem::path& checked) const;
};

}  // namespace korvelt
