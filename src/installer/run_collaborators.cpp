#include "installer/run_collaborators.h"

#include <stdexcept>

#include "firmware/firmware_manager.h"

namespace korvelt {

FirmwareSourceFactory firmware_manager_catalogue() {
    return [](const std::filesystem::path& base_dir, const InstallerLog& log, const ui::Widget& parent) {
        return std::make_unique<FirmwareManager>(base_dir, log, parent);
    };
}

BoardAnalyzerFactory no_board_analyzer() {
    return []() -> std::unique_ptr<BoardAnalyzer> {
        throw std::runtime_error("the hardware analyzer cannot be created in this build");
    };
}

}  // namespace korvelt
