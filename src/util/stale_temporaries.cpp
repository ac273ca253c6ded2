/*
 * Finds left-over temporary files by name and age and deletes them. remove_stale_temporaries turns
 * the age into a cut-off time and starts sweep, which walks the folder, tests each regular file
 * and collects the paths it removed.
 */
#include "util/stale_temporaries.h"

#include <sys/stat.h>

#include <ctime>

namespace korvelt {

namespace fs = std::filesystem;

bool is_temporary_name(std::string_view name, const TemporaryName& kind) {
    // The exact length comes first, as the substr calls below rely on it. For ".kv-", 8 and ".tmp"
    // a name must have 16 characters.
    if (name.size() != kind.prefix.size() + kind.random_length + kind.suffix.size()) return false;
    if (name.substr(0, kind.prefix.size()) != kind.prefix) return false;
    if (name.substr(name.size() - kind.suffix.size()) != kind.suffix) return false;
    for (const char c : name.substr(kind.prefix.size(), kind.random_length))
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

namespace {

bool is_studio_temporary(std::string_view name, const std::vector<TemporaryName>& kinds) {
    for (const TemporaryName& kind : kinds)
        if (is_temporary_name(name, kind)) return true;
    return false;
}

void sweep(const fs::path& folder, const std::vector<TemporaryName>& kinds, std::time_t older_than, bool go_down,
           std::vector<fs::path>& removed) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    // A folder that cannot be opened sets ec and skips the loop; an error while stepping ends it,
    // keeping what was removed so far.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path path = it->path();
        struct stat info {};
        // lstat describes a link itself, so a link is neither folder nor regular file here and is
        // passed over.
        if (::lstat(path.c_str(), &info) != 0) continue;
        if (S_ISDIR(info.st_mode)) {
            // Passing false for go_down stops the descent one level below the starting folder.
            if (go_down) sweep(path, kinds, older_than, false, removed);
        } else if (S_ISREG(info.st_mode) && info.st_mtime < older_than &&
                   is_studio_temporary(path.filename().string(), kinds)) {
            std::error_code gone;
            // remove returns false for a file that is already gone, so the list holds only files
            // deleted here.
            if (fs::remove(path, gone)) removed.push_back(path);
        }
    }
}

}  // namespace

std::vector<fs::path> remove_stale_temporaries(const fs::path& folder, const std::vector<TemporaryName>& kinds,
                                               std::chrono::seconds age, bool with_subfolders) {
    const std::time_t older_than = std::time(nullptr) - static_cast<std::time_t>(age.count());
    std::vector<fs::path> removed;
    sweep(folder, kinds, older_than, with_subfolders, removed);
    return removed;
}

}  // namespace korvelt
