#pragma once
// How the installation gets its firmware catalogue and its board analysis, each behind a
// narrow interface so the run does not depend on how they are made.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "analyzer/board_analyzer.h"
#include "firmware/firmware_source.h"
#include "installer/installer_log.h"
#include "ui/widget.h"
#include "util/json.h"

namespace korvelt {

// Made afresh by every run: from the program folder, the installer's log and the main window.
using FirmwareSourceFactory = std::function<std::unique_ptr<FirmwareSource>(
    const std::filesystem::path& base_dir, const InstallerLog& log, const ui::Widget& parent)>;
// May throw when no analyzer can be made.
using BoardAnalyzerFactory = std::function<std::unique_ptr<BoardAnalyzer>()>;

// The studio's firmware manager.
FirmwareSourceFactory firmware_manager_catalogue();
// The studio's hardware analyzer with its defaults.
BoardAnalyzerFactory hardware_analyzer_factory();

}  // namespace korvelt
