/*
 * Derives the studio's folders from two roots, one for its resources and one for user data.
 * program_directory and data_base_folder choose the roots, make_app_paths builds the other paths
 * without touching the disk, and create_data_folders makes the data folders. The result is kept in
 * one global that app_paths hands out by reference, so set_app_paths belongs before the first
 * reader.
 */
#include "util/paths.h"

#include <unistd.h>

#include <climits>

#include "util/safe_file.h"

namespace korvelt {

namespace fs = std::filesystem;

namespace {

fs::path absolute_normal(const fs::path& p, const fs::path& cwd) {
    // Works on the text alone: links are not followed and nothing need exist. "../x/" from /home/u
    // becomes /home/x.
    fs::path abs = p.is_absolute() ? p : cwd / p;
    fs::path normal = abs.lexically_normal();
    // "a/b/" normalises to "a/b/" with an empty last part; drop it so parent_path is the folder.
    if (!normal.empty() && normal.filename().empty() && normal != normal.root_path()) normal = normal.parent_path();
    return normal;
}

AppPaths g_paths;

}  // namespace

fs::path program_directory(const std::string& invocation_path, const std::optional<std::string>& appimage,
                           const fs::path& program_file, const fs::path& cwd) {
    fs::path invoked = absolute_normal(invocation_path, cwd);
    // This test comes first, so a mounted invocation path wins even when APPIMAGE is set.
    if (invoked.string().find("/tmp/.mount_") != std::string::npos) return invoked.parent_path();
    if (appimage && !appimage->empty()) return absolute_normal(*appimage, cwd).parent_path();
    return absolute_normal(program_file, cwd).parent_path();
}

fs::path data_base_folder(const std::optional<std::string>& xdg_data_home, const fs::path& home) {
    if (xdg_data_home && !xdg_data_home->empty()) return fs::path(*xdg_data_home).lexically_normal();
    return (home / ".local" / "share").lexically_normal();
}

AppPaths make_app_paths(const fs::path& base_dir, const fs::path& data_base) {
    AppPaths p;
    p.base_dir = base_dir;
    p.data_dir = (data_base / "Korvelt").lexically_normal();
    p.presets_dir = p.data_dir / "json-presets";
    p.archive_dir = p.data_dir / "archive";
    p.cache_dir = p.data_dir / "cache";
    p.firmware_cache_dir = p.data_dir / "firmware_cache";
    p.firmware_database_dir = p.data_dir / "firmware_database";
    p.last_path_file = p.data_dir / "last_path.txt";
    p.autoload_slots_path = p.data_dir / "autoload_slots.json";
    p.translations_path = p.base_dir / "translations.json";
    return p;
}

std::vector<std::string> create_data_folders(const AppPaths& paths) {
    std::vector<std::string> problems;
    for (const fs::path* dir : {&paths.data_dir, &paths.presets_dir, &paths.archive_dir, &paths.cache_dir,
                                &paths.firmware_cache_dir, &paths.firmware_database_dir}) {
        const std::error_code ec = make_folder(*dir);
        if (!ec) continue;
        problems.push_back("⚠ The data folder '" + dir->string() + "' cannot be used: " + ec.message());
        // dir points into paths, so its address tells which folder failed. The others lie inside
        // the data folder and would only repeat the complaint.
        if (dir == &paths.data_dir) break;
    }
    return problems;
}

const AppPaths& app_paths() { return g_paths; }

void set_app_paths(AppPaths paths) { g_paths = std::move(paths); }

fs::path executable_path() {
    char buffer[PATH_MAX];
    // readlink adds no closing NUL, so the string is built from the length n; a failure gives an
    // empty path.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    return fs::path(std::string(buffer, static_cast<size_t>(n)));
}

}  // namespace korvelt
