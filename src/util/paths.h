#pragma once
// Where the studio finds its own resources and keeps the user's data.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korvelt {

struct AppPaths {
    std::filesystem::path base_dir;  // the program's own resources
    std::filesystem::path data_dir;  // <data base>/Korvelt
    std::filesystem::path presets_dir;
    std::filesystem::path archive_dir;
    std::filesystem::path cache_dir;
    std::filesystem::path firmware_cache_dir;
    std::filesystem::path firmware_database_dir;
    std::filesystem::path last_path_file;
    std::filesystem::path autoload_slots_path;
    std::filesystem::path translations_path;
};

// The program directory: inside a mounted AppImage the folder of the invocation path; with
// APPIMAGE set (not empty) the folder holding that file; otherwise the folder of the
// program file itself. Relative paths count from `cwd`.
std::filesystem::path program_directory(const std::string& invocation_path, const std::optional<std::string>& appimage,
                                        const std::filesystem::path& program_file, const std::filesystem::path& cwd);

// The data base folder: XDG_DATA_HOME when set and not empty, else ~/.local/share.
std::filesystem::path data_base_folder(const std::optional<std::string>& xdg_data_home,
                                       const std::filesystem::path& home);

AppPaths make_app_paths(const std::filesystem::path& base_dir, const std::filesystem::path& data_base);

// Creates the data folder and its sub-folders in order. A folder that cannot be made is
// passed over, so the studio still starts: the result holds one line for each, naming the
// folder and the reason (only the data folder itself when that cannot be made).
std::vector<std::string> create_data_folders(const AppPaths& paths);

// The paths of this run, fixed once at start-up.
const AppPaths& app_paths();
void set_app_paths(AppPaths paths);

// The running executable's own path (links resolved).
std::filesystem::path executable_path();

}  // namespace korvelt
