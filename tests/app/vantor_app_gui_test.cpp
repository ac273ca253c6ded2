// The main window object built in this process.

#include <gtest/gtest.h>

#include <thread>

#include "app/vantor_app.h"
#include "sidebars/mode_sidebar.h"
#include "support/studio_exit.h"
#include "support/test_studio.h"
#include "support/tk_fixture.h"
#include "tk/events.h"
#include "tk/interp.h"
#include "util/paths.h"

using namespace korvelt;
using korvelt::testing::ScratchDir;

namespace {

// Runs a VantorApp inside the test process and checks its start-up state, the restored profile,
// its log and its autosave. SetUp puts the application paths into a scratch folder before the
// window is built; both tests then share that one static window, so what a test changes on it
// stays for the next. The restored profile, the clock and log lines appear later through the event
// loop, so the tests pump events until the text shows or a time limit passes.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!tk::initialized()) tk::init();
        AppPaths paths = make_app_paths(KORVELT_BINARY_DIR, dir.path());
        create_data_folders(paths);
        // The paths are in place before the window is constructed. A later test sets them again to
        // its own scratch folder while the window from the first test stays.
        set_app_paths(paths);
        // Like the studio's own, the window lives as long as the process: its timers keep running.
        if (!app) {
            app = new VantorApp();
            korvelt::testing::end_like_the_studio();
        }
    }

    std::string log_text() const { return korvelt::testing::studio_log(*app); }

    ScratchDir dir;
    static inline VantorApp* app = nullptr;
};

TEST_F(MainWindow, StartsWithOneEmptySlotThenRestoresAndLogsFromWorkers) {
    EXPECT_EQ(app->root.title(), "Vantor Trelio Light Studio Pro v3.1");
    EXPECT_EQ(tk::call({"wm", "minsize", "."}), "1400 950");
    ASSERT_EQ(app->sidebar->mode_buttons.size(), 1u);
    EXPECT_EQ(app->sidebar->mode_buttons[0].cget("text").str(), "Slot 1: Modus 1");
    EXPECT_EQ(app->active_slot_idx, 0u);
    EXPECT_FALSE(app->sim_running);
    EXPECT_EQ(app->acclim_total_days, 7.0);

    ASSERT_TRUE(tk::pump_until([&] { return log_text().find("loaded and linked") != std::string::npos; },
                               std::chrono::seconds(5)));
    EXPECT_NE(log_text().find("✓ Autoload: 'Modus 1' loaded and linked."), std::string::npos);
    // The clock shows from its first tick, 300 ms after start.
    EXPECT_TRUE(tk::pump_until(
        [&] { return app->lbl_board_clock.cget("text").str().rfind("🕒 Board Time: ", 0) == 0; },
        std::chrono::seconds(2)));

    // The thread is joined before the loop is pumped again, so log_message has to return without
    // waiting for the main thread; otherwise this join would hang.
    std::thread([&] { app->log_message("from a worker 💾 [exec x]", "warn"); }).join();
    ASSERT_TRUE(tk::pump_until([&] { return log_text().find("from a worker") != std::string::npos; },
                               std::chrono::seconds(2)));
    EXPECT_NE(log_text().find("from a worker 💾 [exec x]"), std::string::npos);
    EXPECT_EQ(tk::call({app->sidebar->log_box.text_path(), "cget", "-state"}), "disabled");
}

TEST_F(MainWindow, AnEditWithoutAnActiveProfileIsAutosavedFromTheProjectsCurrentOne) {
    app->project->modes[0]->name = "Abend";
    app->project->modes[0]->steps = {std::make_shared<Step>(600, std::vector<int>{1, 2, 3, 4, 5}, true)};
    const ModePtr active = app->active_mode;
    // With no active profile the handler has only the project's own profile to save from, here the
    // one just named "Abend". The pointer is put back below because the window outlives the test.
    app->active_mode = nullptr;
    const std::filesystem::path cwd = std::filesystem::current_path();
    // The working directory is the scratch folder during the call, so a file written under a
    // relative name lands there too.
    std::filesystem::current_path(dir.path());
    app->handle_editor_data_mutated();
    std::filesystem::current_path(cwd);
    app->active_mode = active;
    EXPECT_NE(korvelt::testing::read_file(dir / "autosave_slot_Abend.json").find("\"minute\": 600"), std::string::npos);
}

}  // namespace
