#include "installer/run_collaborators.h"

#include <stdexcept>

#include "util/settings.h"

namespace korvelt {

namespace {

class EmptyCatalogue : public FirmwareSource {
public:
    std::optional<Json> get_online_firmware(const std::string&) override { return std::nullopt; }
    std::optional<Json> open_firmware_selector(const Json&) override { return std::nullopt; }
    std::optional<std::filesystem::path> download_firmware(const Json&) override { return std::nullopt; }
    std::filesystem::path cache_folder() const override {
        return std::filesystem::path(settings::get_or("HOME", ".")) / ".local" / "share" / "Korvelt" / "firmware_cache";
    }
};

}  // namespace

FirmwareSourceFactory no_firmware_catalogue() {
    return [](const std::filesystem::path&, const InstallerLog&, const ui::Widget&) {
        return std::make_unique<EmptyCatalogue>();
    };
}

BoardAnalyzerFactory no_board_analyzer() {
    return []() -> std::unique_ptr<BoardAnalyzer> {
        throw std::runtime_error("the hardware analyzer cannot be created in this build");
    };
}

}  // namespace korvelt
