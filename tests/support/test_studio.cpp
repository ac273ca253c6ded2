#include "support/test_studio.h"

#include "app/vantor_app.h"
#include "sidebars/mode_sidebar.h"
#include "support/studio_exit.h"
#include "support/tk_fixture.h"
#include "tk/events.h"
#include "tk/interp.h"
#include "util/paths.h"

namespace korvelt::testing {

VantorApp& test_studio(const std::function<void(const AppPaths&)>& prepare_data) {
    static VantorApp* app = [&] {
        if (!tk::initialized()) tk::init();
        static ScratchDir data;
        AppPaths paths = make_app_paths(KORVELT_PROGRAM_DIR, data.path());
        // The start-up language switch finds no file and leaves the window as built; the
        // language tests point it at files of their own.
        paths.translations_path = data.path() / "no-translations.json";
        create_data_folders(paths);
        set_app_paths(paths);
        if (prepare_data) prepare_data(paths);
        auto* made = new VantorApp();
        end_like_the_studio([path = data.path()] {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        });
        tk::call({"wm", "geometry", ".", "1550x1020+0+0"});
        // The start-up restore replaces the project 50 ms in; wait for it.
        tk::pump_until([made] { return studio_log(*made).find("Autoload") != std::string::npos; },
                       std::chrono::seconds(5));
        tk::call({"update"});
        return made;
    }();
    return *app;
}

std::string studio_log(const VantorApp& app) { return app.sidebar->log_box.get("1.0", "end"); }

// The view's text always ends in a line end; the new text starts at the old one's last.
LogSince::LogSince(const VantorApp& app) : app_(app), start_(studio_log(app).size() - 1) {}

std::string LogSince::text() const { return studio_log(app_).substr(start_); }

size_t LogSince::count(const std::string& needle) const {
    size_t n = 0;
    const std::string log = text();
    for (size_t at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1)) ++n;
    return n;
}

}  // namespace korvelt::testing
