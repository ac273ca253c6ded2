#pragma once
// The built main window for the benchmarks that need one: its data in a temporary folder,
// the editor's canvas 1000 pixels wide and a full day in slot 1, settled on the screen.

#include <chrono>
#include <filesystem>
#include <string>

#include "app/vantor_app.h"
#include "bench_profiles.h"
#include "editor/day_schedule_editor.h"
#include "tk/events.h"
#include "tk/interp.h"
#include "util/paths.h"

namespace korvelt {

inline VantorApp& bench_studio(const std::string& data_folder) {
    tk::init();
    AppPaths paths = make_app_paths(".", std::filesystem::temp_directory_path() / data_folder);
    create_data_folders(paths);
    set_app_paths(paths);
    auto* a = new VantorApp();  // lives until the process ends, like the studio's
    tk::pump_until([] { return false; }, std::chrono::milliseconds(300));  // the start-up restore
    const int width = a->curve_editor->canvas_size().width;
    tk::call({"wm", "geometry", ".", std::to_string(1550 + 1000 - width) + "x1020+0+0"});
    tk::pump_until([a] { return a->curve_editor->canvas_size().width == 1000; }, std::chrono::seconds(5));
    a->project->modes[0] = full_day();
    a->select_profile(a->project->modes, 0);
    bool settled = false;  // the new step list's windows are mapped and drawn
    tk::after(500, [&] { settled = true; });
    tk::wait_until([&] { return settled; });
    return *a;
}

}  // namespace korvelt
