// The studio's entry point: settings, folders, the environment check, the main window and
// the event loop. A failure before the loop ends the program with status 1.

#include <unistd.h>

#include <chrono>
#include <exception>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/env_check.h"
#include "app/vantor_app.h"
#include "editor/day_schedule_editor.h"
#include "firmware/firmware_manager.h"
#include "firmware/image_download.h"
#include "slots/slot_backup.h"
#include "tk/events.h"
#include "tk/interp.h"
#include "util/console.h"
#include "util/paths.h"
#include "net/http_client.h"
#include "util/safe_file.h"
#include "util/settings.h"

namespace {

// What a studio ended mid-write left in the folders the studio writes; ten minutes leave
// any write another studio makes now alone.
void remove_temporaries_left_behind(const korvelt::AppPaths& paths) {
    using namespace korvelt;
    const std::vector<TemporaryName> kinds{WRITE_TEMPORARY, DOWNLOAD_TEMPORARY};
    const std::pair<std::filesystem::path, bool> folders[] = {
        {paths.data_dir, true}, {firmware_cache_folder(), true}, {slot_backup_folder(), false}};
    for (const auto& [folder, with_subfolders] : folders)
        for (const auto& file : remove_stale_temporaries(folder, kinds, std::chrono::minutes(10), with_subfolders))
            console::line("🧹 Removed a temporary file left behind: " + file.string());
}

}  // namespace

int main(int argc, char** argv) {
    (void)argc;
    using namespace korvelt;
    namespace fs = std::filesystem;
    fail_writes_past_the_size_limit();
    try {
        settings::load_env_file(fs::current_path() / ".env");
        net::http_global_init();  // before any thread starts

        const fs::path program = executable_path();
        const fs::path base_dir =
            program_directory(argv[0], settings::get_raw("APPIMAGE"), program, fs::current_path());
        console::line("🔥 BASE_DIR: " + base_dir.string());
        console::line("🔥 SYS.EXECUTABLE: " + program.string());
        console::line(std::string("🔥 SYS.ARGV0: ") + argv[0]);

        AppPaths paths = make_app_paths(
            base_dir, data_base_folder(settings::get_raw("XDG_DATA_HOME"), settings::get_or("HOME", ".")));
        const std::vector<std::string> folder_problems = create_data_folders(paths);
        for (const std::string& line : folder_problems) console::line(line);
        set_app_paths(paths);
        remove_temporaries_left_behind(paths);

        auto_repair_system_environment(argv[0]);

        tk::init(argv[0]);
        static VantorApp* app = new VantorApp();  // lives until the process ends
        for (const std::string& line : folder_problems) app->log_message(line, "warn");
        app->root.protocol("WM_DELETE_WINDOW", [] { on_app_close(); });
        tk::after(150, [] {
            if (app->curve_editor) app->curve_editor->redraw();
        });
        tk::main_loop();
    } catch (const std::exception& e) {
        console::error_line(std::string("korvelt: start-up failed: ") + e.what());
        return 1;
    }
    return 0;
}
