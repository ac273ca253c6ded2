#pragma once
// Temporary files of the studio's own that a studio ended mid-write (killed, a power cut)
// left behind: each can be a whole copy of a document or an image, and nothing else ever
// removes them.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string_view>
#include <vector>

namespace korvelt {

// How the studio names one kind of temporary file: prefix, that many random letters and
// digits, suffix.
struct TemporaryName {
    std::string_view prefix;
    std::size_t random_length;
    std::string_view suffix;
};

bool is_temporary_name(std::string_view file_name, const TemporaryName& kind);

// Removes from `folder` (and, `with_subfolders`, from the folders directly inside it; links
// are not followed) the regular files named as one of `kinds` whose last change is older
// than `age`, so a write another studio is making now is never cut off. Touches no other
// file; a folder that cannot be read is passed over. Returns the files removed.
std::vector<std::filesystem::path> remove_stale_temporaries(const std::filesystem::path& folder,
                                                            const std::vector<TemporaryName>& kinds,
                                                            std::chrono::seconds age, bool with_subfolders);

}  // namespace korvelt
