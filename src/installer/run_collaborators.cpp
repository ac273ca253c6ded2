/*
 * Wraps the concrete firmware manager and hardware analyzer in callables, so neither is built
 * until a factory is invoked, and each invocation hands its caller a new, solely owned object.
 */
#include "installer/run_collaborators.h"

#include "analyzer/hardware_analyzer.h"
#include "firmware/firmware_manager.h"

namespace korvelt {

FirmwareSourceFactory firmware_manager_catalogue() {
    return [](const std::filesystem::path& base_dir, const InstallerLog& log, const ui::Widget& parent) {
        return std::make_unique<FirmwareManager>(base_dir, log, parent);
    };
}

BoardAnalyzerFactory hardware_analyzer_factory() {
    return []() -> std::unique_ptr<BoardAnalyzer> { return std::make_unique<HardwareAnalyzer>(); };
}

}  // namespace korvelt
