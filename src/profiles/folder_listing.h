#pragma once
// What the load browser and the project save dialog show of one folder: the folder itself
// (the working directory when the requested one does not exist), its parent, the visible
// sub-folders and the JSON files. Reads the folder once; never throws.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvelt {

struct FolderListing {
    std::string shown;                    // the folder shown, as text
    std::optional<std::string> parent;    // none for "/" and for a folder that is its own parent
    std::vector<std::string> folders;     // sub-folders (links count by their target), no dot-names
    std::vector<std::string> json_files;  // regular files ending in ".json" in any case, dot-names too
};

// An existence test only: a requested path that is a file is shown, with empty lists. A
// folder that cannot be read gives empty lists; an entry whose status cannot be read is left
// out. Both lists are sorted by code point (upper case before lower case).
FolderListing list_folder(const std::string& requested, const std::filesystem::path& cwd);

// The folder part of a path: "/a/b" gives "/a", "/a" and "/" give "/", "a" gives "".
std::string folder_part(std::string_view path);

// `name` in `folder` ("/" + name for the root, no doubled separator).
std::string join_path(std::string_view folder, std::string_view name);

// The text of a start-folder setting. When it is unset or empty: `preferred`, made when it
// is missing, else the working directory (also when `preferred` cannot be made).
std::string start_folder(std::string_view setting_name, const std::filesystem::path& preferred = {});

}  // namespace korvelt
