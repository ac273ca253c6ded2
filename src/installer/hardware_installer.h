#pragma once
// Installs the controller firmware and scripts on a board over USB.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace korvelt {

class HardwareInstaller {
public:
    // `studio_dir`: the studio's program folder, where the board files live unless packaged.
    explicit HardwareInstaller(const std::filesystem::path& studio_dir);

    std::filesystem::path base_dir;  // where the board files live
    std::filesystem::path boot_file, main_file, effects_file, preset_manager_file, profiles_file;
    std::optional<std::uintmax_t> main_size;  // absent when main.mpy is missing
    std::filesystem::path cache_dir;
    bool success = false;
    bool repair_mode = false;
};

// The board-file folder: the executable's folder when the studio runs packaged, else `base_dir`.
std::filesystem::path installer_base_dir(const std::filesystem::path& program_file, bool appimage_set,
                                         const std::filesystem::path& base_dir);

}  // namespace korvelt
