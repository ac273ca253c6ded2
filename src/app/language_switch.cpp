// Re-labelling the interface in another language.

#include <filesystem>

#include "app/vantor_app.h"
#include "util/console.h"
#include "util/paths.h"

namespace korvelt {

void VantorApp::switch_system_language(const std::string& name) {
    if (name == "Englisch") current_lang = "en";
    const auto& file = app_paths().translations_path;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        console::line("[LANG-ERROR] translations not found: " + file.string());
    }
    // Re-labelling from the translations file arrives with the language switch.
}

}  // namespace korvelt
