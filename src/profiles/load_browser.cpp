// The LOAD browser: a panel over the main window listing one folder's sub-folders and
// profile documents; a file button hands the document to the import. It opens where SAVE
// AS writes, the presets folder, unless a setting names another.

#include <filesystem>
#include <system_error>

#include "profiles/folder_panel.h"
#include "profiles/profile_files.h"
#include "util/console.h"

namespace korvelt {

void open_load_browser(ProfileFilesHost& host, std::optional<std::string> folder) {
    const std::string requested = folder ? *folder : start_folder("KORVELT_LOAD_START_DIR", host.document_paths().presets_dir);
    console::line("[LOAD] browser opens on: " + requested);
    std::error_code ec;
    const FolderListing listing = list_folder(requested, std::filesystem::current_path(ec));

    ProfileFilesHost* owner = &host;
    FolderPanel panel(host.window(),
                      {"#00ffcc", 0.6, "📂 PATH: ", "#00ffcc", "#223322", "#2a442a", "#00ffcc"},
                      listing, [owner](const std::string& target) { open_load_browser(*owner, target); });
    for (const std::string& name : listing.json_files) {
        const std::string filepath = join_path(listing.shown, name);
        ui::Frame frame = panel.frame;
        panel.add_list_button("💾  " + name, "#2e2e50", "#3a3a60", "#e8e8f0",
                              [owner, filepath, frame] { owner->import_document(filepath, frame); });
    }
    panel.cancel_button(panel.frame, "✕ CANCEL ENGINES").pack({{"pady", ui::Pad{8, 12}}});
}

}  // namespace korvelt
