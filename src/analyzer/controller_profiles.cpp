/*
 * Looks for controller_profiles.json in two folders and parses the one it finds. Searching and
 * loading are separate steps, so a caller with a path of its own can go straight to the load. Both
 * steps answer failure with an empty optional, but only the load logs it; a search that finds
 * nothing is silent.
 */
#include "analyzer/controller_profiles.h"

#include <stdexcept>

#include "analyzer/command_runner.h"
#include "util/json_text.h"
#include "util/paths.h"
#include "util/safe_file.h"

namespace korvelt::analyzer {

namespace fs = std::filesystem;

namespace {

constexpr const char* FILE_NAME = "controller_profiles.json";

}  // namespace

std::optional<fs::path> find_profiles_in(const fs::path& program_dir, const fs::path& working_dir) {
    for (const fs::path& folder : {program_dir, working_dir}) {
        std::error_code ec;
        const fs::path candidate = folder / FILE_NAME;
        // The error_code overload keeps an unreadable folder from throwing; it counts as a miss
        // and the search goes on.
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

std::optional<fs::path> find_profiles() {
    std::error_code ec;
    fs::path program_dir = fs::weakly_canonical(executable_path().parent_path(), ec);
    // When the links cannot be resolved, the folder is used as the system reported it.
    if (ec) program_dir = executable_path().parent_path();
    return find_profiles_in(program_dir, fs::current_path(ec));
}

std::optional<Json> load_profiles(const fs::path& path) {
    try {
        Json document = parse_json(read_text_file(path));
        // The catch below takes this one too, so a top-level array is logged like a syntax error.
        if (!document.is_object()) throw std::runtime_error("controller_profiles.json muss ein Objekt sein.");
        log("📚 [HW-ANALYZER] Controller-Profile geladen: " + path.string());
        return document;
    } catch (const std::exception& e) {
        log(std::string("⚠️ [HW-ANALYZER] Controller-Profile konnten nicht geladen werden: ") + e.what());
        return std::nullopt;
    }
}

}  // namespace korvelt::analyzer
