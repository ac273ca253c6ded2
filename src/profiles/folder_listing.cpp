/*
 * Turns a folder path into the lists a file dialog needs, and holds the path helpers that move
 * between folders. The helpers work on text alone, without resolving links or "..". A listing
 * first settles which folder to show, derives the parent from that text, then walks the entries
 * once and sorts them. File system errors go into error codes and lead to fallbacks or empty
 * lists.
 */
#include "profiles/folder_listing.h"

#include <algorithm>
#include <system_error>

#include "util/safe_file.h"
#include "util/settings.h"

namespace korvelt {

namespace fs = std::filesystem;

namespace {

// Lowers only A to Z, so the result does not depend on the locale. The length test comes first
// because size() - 5 would wrap around for a shorter name.
bool ends_with_json(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return name.size() >= 5 && name.compare(name.size() - 5, 5, ".json") == 0;
}

}  // namespace

std::string folder_part(std::string_view path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return "";
    std::string head(path.substr(0, slash + 1));
    // A head made only of slashes is the root and stays; otherwise trailing slashes go: "/a/b" is
    // cut to "/a/" and then "/a". A path ending in a slash loses just that: "/a/b/" gives "/a/b".
    if (head.find_first_not_of('/') != std::string::npos) {
        while (!head.empty() && head.back() == '/') head.pop_back();
    }
    return head;
}

std::string join_path(std::string_view folder, std::string_view name) {
    std::string out(folder);
    if (!out.empty() && out.back() != '/') out += '/';
    out += name;
    return out;
}

std::string start_folder(std::string_view setting_name, const fs::path& preferred) {
    // The setting is returned without a check that the folder exists; list_folder falls back to
    // the working directory if it does not.
    if (const auto setting = settings::get(setting_name)) return *setting;
    if (!preferred.empty() && !make_folder(preferred)) return preferred.string();
    std::error_code ec;
    return fs::current_path(ec).string();
}

FolderListing list_folder(const std::string& requested, const fs::path& cwd) {
    FolderListing out;
    std::error_code ec;
    out.shown = !requested.empty() && fs::exists(fs::path(requested), ec) ? requested : cwd.string();
    const std::string parent = folder_part(out.shown);
    // A bare name such as "a" gets the parent "", which list_folder takes as the working
    // directory.
    if (out.shown != "/" && out.shown != parent) out.parent = parent;

    for (fs::directory_iterator it(fs::path(out.shown), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // A separate error code, so that one unreadable entry is skipped without ending the loop,
        // which stops on `ec`.
        std::error_code status_ec;
        const fs::file_status status = fs::status(it->path(), status_ec);  // follows links
        if (status_ec) continue;
        if (fs::is_directory(status)) {
            if (name.front() != '.') out.folders.push_back(name);
        } else if (fs::is_regular_file(status) && ends_with_json(name)) {
            out.json_files.push_back(name);
        }
    }
    // A walk that broke off midway would leave partial lists that look complete, so both are
    // emptied.
    if (ec) {
        out.folders.clear();
        out.json_files.clear();
    }
    std::sort(out.folders.begin(), out.folders.end());
    std::sort(out.json_files.begin(), out.json_files.end());
    return out;
}

}  // namespace korvelt
