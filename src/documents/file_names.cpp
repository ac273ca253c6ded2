/*
 * Cuts labels out of path text and tests names, working on the characters without touching the
 * disk. import_display_name builds on base_name_without_extension, which builds on last_component,
 * so these three split at "/" only.
 */
#include "documents/file_names.h"

#include <filesystem>

namespace korvelt {

std::string last_component(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string base_name_without_extension(std::string_view path) {
    const std::string name = last_component(path);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return name;
    // Leading dots belong to the name: only a dot after some other character starts an extension.
    const std::size_t first_other = name.find_first_not_of('.');
    // For "..json" first_other is 2 and the last dot is at 1, so the whole name stays; in "a." the
    // dot at 1 follows the "a" at 0 and is cut.
    if (first_other == std::string::npos || first_other >= dot) return name;
    return name.substr(0, dot);
}

std::string import_display_name(std::string_view path) {
    std::string name = base_name_without_extension(path);
    static constexpr std::string_view MARK = "backup_";
    // Python's str.replace: non-overlapping occurrences, left to right, in the original text.
    std::string out;
    std::size_t pos = 0;
    while (true) {
        const std::size_t hit = name.find(MARK, pos);
        if (hit == std::string::npos) break;
        out.append(name, pos, hit - pos);
        // Text joined by a removal is not searched again: "backbackup_up_x" gives "backup_x".
        pos = hit + MARK.size();
    }
    out.append(name, pos, std::string::npos);
    return out;
}

bool has_json_extension(std::string_view path) {
    if (path.size() < 5) return false;
    std::string tail(path.substr(path.size() - 5));
    for (char& c : tail) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return tail == ".json";
}

bool is_safe_profile_name(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The explicit length 3 keeps the NUL in the set; a view of the bare literal would end before
    // it.
    if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return false;
    const std::filesystem::path as_path{std::string(name)};
    return !as_path.is_absolute() && !as_path.has_root_path();
}

}  // namespace korvelt
