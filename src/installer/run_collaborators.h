#pragma once
// What the installation asks of the firmware catalogue and of the board analysis, each
// through a narrow interface so the run does not depend on how they are made.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "installer/installer_log.h"
#include "ui/widget.h"
#include "util/json.h"

namespace korvelt {

// The online firmware catalogue, the user's choice of an image and its download.
class FirmwareSource {
public:
    virtual ~FirmwareSource() = default;
    // The catalogue's entry for the chip (its "controllers" member), or nothing.
    virtual std::optional<Json> get_online_firmware(const std::string& chip) = 0;
    // The firmware entry the user chose in a modal window, or nothing.
    virtual std::optional<Json> open_firmware_selector(const Json& controller) = 0;
    // The downloaded image's path, or nothing. Errors may be thrown.
    virtual std::optional<std::filesystem::path> download_firmware(const Json& firmware) = 0;
    // The folder the downloads land in; only images in it are flashed.
    virtual std::filesystem::path cache_folder() const = 0;
};

// A read-only look at the board; its report is only logged.
class BoardAnalyzer {
public:
    virtual ~BoardAnalyzer() = default;
    virtual Json analyze(const std::string& port) = 0;
};

// Made afresh by every run: from the program folder, the installer's log and the main window.
using FirmwareSourceFactory = std::function<std::unique_ptr<FirmwareSource>(
    const std::filesystem::path& base_dir, const InstallerLog& log, const ui::Widget& parent)>;
// May throw when no analyzer can be made.
using BoardAnalyzerFactory = std::function<std::unique_ptr<BoardAnalyzer>()>;

// Until the studio has its firmware manager: a catalogue without entries, caching in
// ~/.local/share/Korvelt/firmware_cache.
FirmwareSourceFactory no_firmware_catalogue();
// Until the studio has its hardware analyzer: none can be made.
BoardAnalyzerFactory no_board_analyzer();

}  // namespace korvelt
