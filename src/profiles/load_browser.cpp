// The LOAD browser: a panel over the main window listing one folder's sub-folders and
// profile documents; a file button hands the document to the import.

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/vantor_app.h"
#include "profiles/folder_panel.h"

namespace korvelt {

void VantorApp::ZWECK_CYBERPUNK_LOAD_NEU(std::optional<std::string> current_dir) {
    const std::string requested = current_dir ? *current_dir : start_folder("KORVELT_LOAD_START_DIR");
    std::printf("[LOAD] browser opens on: %s\n", requested.c_str());
    std::fflush(stdout);
    std::error_code ec;
    const FolderListing listing = list_folder(requested, std::filesystem::current_path(ec));

    FolderPanel panel(root,
                      {"#00ffcc", 0.6, "📂 PATH: ", "#00ffcc", "#223322", "#2a442a", "#00ffcc"},
                      listing, [this](const std::string& target) { ZWECK_CYBERPUNK_LOAD_NEU(target); });
    for (const std::string& name : listing.json_files) {
        const std::string filepath = join_path(listing.shown, name);
        ui::Frame frame = panel.frame;
        panel.add_list_button("💾  " + name, "#2e2e50", "#3a3a60", "#e8e8f0",
                              [this, filepath, frame] { _inline_file_selected(filepath, frame); });
    }
    ui::Frame frame = panel.frame;
    ui::Button(panel.frame, {{"text", "✕ CANCEL ENGINES"},
                             {"fg_color", "#3a1515"},
                             {"text_color", "#ff4444"},
                             {"border_color", "#ff4444"},
                             {"border_width", 1},
                             {"command", [frame]() mutable { frame.destroy(); }}})
        .pack({{"pady", ui::Pad{8, 12}}});
}

}  // namespace korvelt
