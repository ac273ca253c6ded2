// Re-labelling the interface in another language.

#include <cstdio>
#include <filesystem>

#include "util/paths.h"
#include "app/vantor_app.h"

namespace korvelt {

void VantorApp::switch_system_language(const std::string& name) {
    if (name == "Englisch") current_lang = "en";
    const auto& file = app_paths().translations_path;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        std::printf("[LANG-ERROR] translations not found: %s\n", file.c_str());
        std::fflush(stdout);
    }
    // Re-labelling from the translations file arrives with the language switch.
}

}  // namespace korvelt
